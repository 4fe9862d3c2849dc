#include "host/bridge/hostbridge.h"

#include "host/bridge/signalwait.h"
#include "host/bridge/threadcheck.h"

#include <QPointer>

#include <tuple>

namespace host {

// Lives on the host thread and owns the command table there; goes on the host thread.
class HostWorker : public QObject
{
public:
    ~HostWorker() override { assertOnOwnThread(this, "HostWorker"); }
    std::unique_ptr<CommandTable> table;
};

// Carries one reply from the host thread to the awaiting coroutine. Made, answered and
// destroyed on the caller's thread; the host thread only ever holds it weakly.
class PendingReply : public QObject
{
    Q_OBJECT
public:
    ~PendingReply() override { assertOnOwnThread(this, "PendingReply"); }

    // The first reply counts: one that comes after the bridge has failed the call is dropped.
    void deliver(const HostReply &reply)
    {
        if (m_done)
            return;
        m_reply = reply;
        m_done = true;
        Q_EMIT delivered();
    }
    bool isDone() const { return m_done; }
    const HostReply &reply() const { return m_reply; }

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
    // Transport state is released on the thread that used it, and so is the worker.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->table.reset(); }, Qt::BlockingQueuedConnection);
    m_worker->deleteLater();
    m_thread.quit();
    m_thread.wait();
    m_worker = nullptr;
    // Callers still waiting (the bridge went unclosed) get the closing error; they resume when
    // this thread's event loop turns next, never inside this destructor.
    failWaitingCalls();
}

void HostBridge::failWaitingCalls()
{
    const std::vector<std::weak_ptr<PendingReply>> pending = std::move(m_pending);
    for (const std::weak_ptr<PendingReply> &weak : pending) {
        if (const std::shared_ptr<PendingReply> reply = weak.lock())
            reply->deliver(closedReply());
    }
}

QCoro::Task<> HostBridge::close()
{
    m_closing = true;
    failWaitingCalls();
    // Calls run and are answered in arrival order: once this mark comes back, the host thread
    // has finished every call it was given. The destructor fails it should the bridge go first.
    auto mark = std::make_shared<PendingReply>();
    m_pending.push_back(mark);
    std::weak_ptr<PendingReply> target = mark;
    QMetaObject::invokeMethod(
        m_worker,
        [bridge = this, target] {
            QMetaObject::invokeMethod(
                bridge,
                [target] {
                    if (const std::shared_ptr<PendingReply> pendingReply = target.lock())
                        pendingReply->deliver(closedReply());
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!mark->isDone())
        co_await signalWait<std::tuple<>>(mark.get(), &PendingReply::delivered);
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
        co_await signalWait<std::tuple<>>(pending.get(), &PendingReply::delivered);
    co_return pending->reply();
}

} // namespace host

#include "hostbridge.moc"
