#include "player/PlayerEnding.h"

#include "process/JvCreateProcess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

void LetPlayerEnd(TJvCreateProcess* runner)
{
    if (runner->State() != TJvCreateProcess::TState::Watching)
        return;
    // Destroying the runner now would drop the request before it is written.
    runner->setParent(QCoreApplication::instance());
    runner->OnRead = nullptr;
    QEventLoop untilEnded;
    bool ended = false;
    runner->OnTerminate = [&](TJvCreateProcess* sender, quint32) {
        ended = true;
        sender->deleteLater();
        untilEnded.quit();
    };
    runner->WriteInput("quit\n");
    QTimer::singleShot(PlayerWindowGrace, &untilEnded, &QEventLoop::quit);
    const QPointer<TJvCreateProcess> kept(runner);
    untilEnded.exec(QEventLoop::ExcludeUserInputEvents);
    if (ended || !kept)
        return;
    runner->OnTerminate = [](TJvCreateProcess* sender, quint32) { sender->deleteLater(); };
    // Detaching closes both pipes; the runner still reaps the player.
    QTimer::singleShot(PlayerQuitGrace, runner, [runner] { runner->deleteLater(); });
}
