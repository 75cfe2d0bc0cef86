/*
 * Times how late a 1 ms precise timer fires on its own thread and how much CPU time that thread
 * used in each late stretch. Start must come before the timer can tick; the first stretch after
 * Start is kept apart, and of the later ones the longest and the busiest are kept.
 */
#include "StallWatch.h"

#include <ctime>

namespace {

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

TStallWatch::TStallWatch()
{
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
}

void TStallWatch::Start()
{
    m_sinceStart.start();
    m_sinceTick.start();
    m_cpuAtTick = ThreadCpuMs();
    m_ticker.start();
}

void TStallWatch::Tick()
{
    const double cpuNow = ThreadCpuMs();
    // Lateness is the time since the last tick less the 1 ms interval; the CPU figure covers the
    // same stretch, on this thread only.
    const TStretch stretch{
        m_sinceTick.nsecsElapsed() / 1e6 - 1.0, cpuNow - m_cpuAtTick, m_sinceStart.nsecsElapsed() / 1e6};
    m_sinceTick.restart();
    m_cpuAtTick = cpuNow;
    if (!m_firstSeen) {
        first = stretch;
        m_firstSeen = true;
        return;
    }
    if (stretch.wallMs > longest.wallMs)
        longest = stretch;
    if (stretch.cpuMs > busiest.cpuMs)
        busiest = stretch;
}
