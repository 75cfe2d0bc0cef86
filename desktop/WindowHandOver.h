#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One window per user: the first start of the program owns a name on the
// session bus; a later start hands its files and folders to that window,
// which comes to the front, and ends.

// The window's name, object and interface on the session bus.
inline constexpr char HandOverService[] = "org.example.movarin";
inline constexpr char HandOverPath[] = "/org/example/movarin";
inline constexpr char HandOverInterface[] = "org.example.movarin.Window";

// What the running window is told: add these (absolute) paths and come to
// the front. Until a receiver is set, the calls wait.
class TWindowHandOver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.movarin.Window")
public:
    using TReceiver = std::function<void(const QStringList& paths)>;

    // Gives the name up, so that a start from now on opens a window again.
    ~TWindowHandOver() override;

    // Takes the name on the session bus. True when this start owns it, or
    // when there is no session bus at all (nothing to hand over to then);
    // false when another start owns it.
    bool Claim();
    // Calls that came before are delivered now, in order.
    void SetReceiver(TReceiver receiver);

public slots:
    Q_SCRIPTABLE void Open(const QStringList& paths);

private:
    bool m_owned = false;
    TReceiver m_receiver;
    QList<QStringList> m_early;
};

// Gives the paths to the window that owns the name. False when none took
// them (it ended meanwhile, or did not answer in time).
bool HandOverToRunningWindow(const QStringList& paths);
