/*
 * Keeps one window per user over the session bus. Claim exports this object and takes the
 * well-known name, and Open delivers incoming paths or queues them. HandOverToRunningWindow is the
 * later start's side of the call. Until SetReceiver is called, incoming calls collect in m_early.
 */
#include "desktop/WindowHandOver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <utility>

namespace {

// A window busy reading hundreds of files answers late, but it answers.
constexpr int AnswerTimeoutMs = 25000;

} // namespace

bool TWindowHandOver::Claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus, or when the object cannot be exported, this start runs as its own window.
    if (!bus.isConnected())
        return true;
    // The object is registered before the name, so a caller that sees the name can already reach
    // Open.
    if (!bus.registerObject(HandOverPath, this, QDBusConnection::ExportScriptableSlots))
        return true;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        HandOverService, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Only a definite ServiceNotRegistered means another start holds the name; an invalid reply
    // still lets this start go on as the owner.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered) {
        bus.unregisterObject(HandOverPath);
        return false;
    }
    m_owned = true;
    return true;
}

TWindowHandOver::~TWindowHandOver()
{
    if (!m_owned)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(HandOverService);
    bus.unregisterObject(HandOverPath);
}

void TWindowHandOver::SetReceiver(TReceiver receiver)
{
    m_receiver = std::move(receiver);
    // std::exchange empties m_early before delivering from it, so the queue ends up empty and the
    // calls arrive in the order they were received.
    for (const QStringList& paths : std::exchange(m_early, {}))
        m_receiver(paths);
}

void TWindowHandOver::Open(const QStringList& paths)
{
    if (m_receiver)
        m_receiver(paths);
    else
        m_early << paths;
}

bool HandOverToRunningWindow(const QStringList& paths)
{
    QDBusMessage call = QDBusMessage::createMethodCall(HandOverService, HandOverPath, HandOverInterface, "Open");
    call << paths;
    // Waits up to 25 s; an error answer, which includes the case where no one owns the name and a
    // timeout, returns false.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, AnswerTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage;
}
