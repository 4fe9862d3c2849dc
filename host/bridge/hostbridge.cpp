#include "host/bridge/hostbridge.h"

#include "host/bridge/mailbox.h"
#include "host/bridge/signalwait.h"
#include "host/bridge/threadcheck.h"

#include <condition_variable>
#include <mutex>
#include <tuple>

namespace host {

// Lives on the host thread and owns the command table there; goes on the host thread once
// every call posted before the bridge began to go has run.
class HostWorker : public QObject
{
    Q_OBJECT
public:
    ~HostWorker() override { assertOnOwnThread(this, "HostWorker"); }

    Mailbox mail { this };
    std::unique_ptr<CommandTable> table;

private:
    Q_INVOKABLE void takeMail() { mail.take(); }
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
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const HostReply &reply() const { return m_reply; }

Q_SIGNALS:
    void delivered();

private:
    // Never read before a reply came; should that change, the caller reads this, not success.
    HostReply m_reply = HostReply::fail(QStringLiteral("no reply"));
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
    , m_mail(std::make_unique<Mailbox>(this))
{
    m_thread.setObjectName(QStringLiteral("host"));
    m_worker = new HostWorker;
    m_worker->moveToThread(&m_thread);
    // The bridge outlives the host thread (its destructor waits for it), so events raised
    // there always find it.
    EventSink events = [bridge = this, mail = m_mail.get()](const QString &name) {
        mail->post([bridge, name] { Q_EMIT bridge->hostEvent(name); });
    };
    m_worker->mail.post(
        [worker = m_worker, installer = std::move(installer), events = std::move(events)] {
            worker->table = std::make_unique<CommandTable>();
            installer(*worker->table, events);
        });
    m_thread.start();
}

HostBridge::~HostBridge()
{
    assertOnOwnThread(this, "HostBridge");
    m_closing = true;
    // The worker goes on the host thread after every call posted before, and with it the
    // transport state, released on the thread that used it. The end is awaited through a
    // std::mutex, so what the host thread did is seen to come before what follows here.
    std::mutex endMutex;
    std::condition_variable endSignal;
    bool ended = false;
    m_worker->mail.post([worker = m_worker, &endMutex, &endSignal, &ended] {
        delete worker;
        const std::lock_guard lock(endMutex);
        ended = true;
        endSignal.notify_one();
    });
    m_worker = nullptr;
    {
        std::unique_lock lock(endMutex);
        endSignal.wait(lock, [&ended] { return ended; });
    }
    m_thread.quit();
    m_thread.wait();
    // Callers still waiting (the bridge went unclosed) get the closing error; they resume when
    // this thread's event loop turns next, never inside this destructor.
    failWaitingCalls();
}

void HostBridge::takeMail()
{
    m_mail->take();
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
    m_worker->mail.post([mail = m_mail.get(), target] {
        mail->post([target] {
            if (const std::shared_ptr<PendingReply> pendingReply = target.lock())
                pendingReply->deliver(closedReply());
        });
    });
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
    m_worker->mail.post([worker = m_worker, mail = m_mail.get(), target, name, args,
                            handedOver = m_replyHandedOver] {
        const HostReply reply = worker->table->dispatch(name, args);
        // The bridge waits for the host thread to finish every call before it goes, so its
        // mailbox is still there to take the reply.
        mail->post([target, reply] {
            if (const std::shared_ptr<PendingReply> pendingReply = target.lock())
                pendingReply->deliver(reply);
        });
        if (handedOver)
            handedOver();
    });
    if (!pending->isDone())
        co_await signalWait<std::tuple<>>(pending.get(), &PendingReply::delivered);
    co_return pending->reply();
}

} // namespace host

#include "hostbridge.moc"
