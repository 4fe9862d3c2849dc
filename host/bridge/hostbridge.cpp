#include "host/bridge/hostbridge.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QPointer>

namespace host {

// Lives on the host thread and owns the command table there.
class HostWorker : public QObject
{
public:
    std::unique_ptr<CommandTable> table;
};

// Carries one reply from the host thread to the awaiting coroutine.
class PendingReply : public QObject
{
    Q_OBJECT
public:
    void deliver(const HostReply &reply)
    {
        m_reply = reply;
        m_done = true;
        Q_EMIT delivered();
    }
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const HostReply &reply() const { return m_reply; }

Q_SIGNALS:
    void delivered();

private:
    HostReply m_reply;
    bool m_done = false;
};

namespace {

HostReply closedReply()
{
    return HostReply::fail(QStringLiteral("host bridge closed"));
}

} // namespace

HostBridge::HostBridge(Installer installer, QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("host"));
    m_worker = new HostWorker;
    m_worker->moveToThread(&m_thread);
    m_thread.start();

    QPointer<HostBridge> self(this);
    EventSink events = [self](const QString &name) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, name] {
                if (self)
                    Q_EMIT self->hostEvent(name);
            },
            Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, installer = std::move(installer), events = std::move(events)] {
            worker->table = std::make_unique<CommandTable>();
            installer(*worker->table, events);
        },
        Qt::QueuedConnection);
}

HostBridge::~HostBridge()
{
    m_closing = true;
    // Transport state is released on the thread that used it.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->table.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
    // Replies still on their way are dropped with this object: their callers get the closing
    // error now instead of staying suspended (and their coroutine frames never freed).
    const std::vector<std::weak_ptr<PendingReply>> pending = std::move(m_pending);
    for (const std::weak_ptr<PendingReply> &weak : pending) {
        if (const std::shared_ptr<PendingReply> reply = weak.lock(); reply && !reply->isDone()) {
            reply->deliver(closedReply());
            // The awaiting coroutine resumes through a queued call; run it now, as no event
            // loop may turn again (a program or test ending).
            QCoreApplication::sendPostedEvents(reply.get(), QEvent::MetaCall);
        }
    }
}

void HostBridge::setReplyHandedOverHook(std::function<void()> hook)
{
    m_replyHandedOver = std::move(hook);
}

QCoro::Task<HostReply> HostBridge::call(QString name, Json args)
{
    if (m_closing)
        co_return closedReply();
    auto pending = std::make_shared<PendingReply>();
    std::erase_if(m_pending, [](const std::weak_ptr<PendingReply> &w) { return w.expired(); });
    m_pending.push_back(pending);
    // The host side holds the reply object only weakly. Its lambdas are freed on the host
    // thread, and may be freed after this coroutine has taken the reply and ended: a strong
    // reference there would delete a QObject of this thread on the host thread, while this
    // thread may still be returning through that object's event handler.
    std::weak_ptr<PendingReply> target = pending;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, bridge = this, target, name, args, handedOver = m_replyHandedOver] {
            const HostReply reply = worker->table->dispatch(name, args);
            // The bridge waits for the host thread to finish every call before it goes, so it
            // is still there to receive the reply.
            QMetaObject::invokeMethod(
                bridge,
                [target, reply] {
                    if (const std::shared_ptr<PendingReply> pendingReply = target.lock())
                        pendingReply->deliver(reply);
                },
                Qt::QueuedConnection);
            if (handedOver)
                handedOver();
        },
        Qt::QueuedConnection);
    if (!pending->isDone())
        co_await qCoro(pending.get(), &PendingReply::delivered);
    co_return pending->reply();
}

} // namespace host

#include "hostbridge.moc"
