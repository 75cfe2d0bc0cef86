#pragma once
// The interface thread's stalls, as the lateness of a 1 ms timer on it, and
// how much of each late stretch that thread itself ran: a stretch in which
// it hardly ran was the machine's scheduling, not the program's work. The
// first stretch after Start is what the caller does before it returns to the
// event loop, such as the press of a button.

#include <QElapsedTimer>
#include <QTimer>

class TStallWatch {
public:
    struct TStretch {
        double wallMs = 0;
        double cpuMs = 0;
        double endedAtMs = 0; // since Start
    };

    TStallWatch();
    void Start();
    void Stop() { m_ticker.stop(); }

    TStretch first, longest, busiest;

private:
    void Tick();

    QTimer m_ticker;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceTick;
    double m_cpuAtTick = 0;
    bool m_firstSeen = false;
};
