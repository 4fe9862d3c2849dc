#include "host/bridge/hostbridge.h"
#include "host/ioerror.h"
#include "tests/support/eventloopchecker.h"

#include <QCoroTask>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <semaphore>

// Qt core's table of debugging hooks (as object inspectors use it); slot 4 is called at the
// start of every QObject's destruction.
extern Q_DECL_IMPORT quintptr qtHookData[];

using namespace host;

namespace {

// Order in which things happened, written from both threads.
struct Journal
{
    std::mutex mutex;
    std::vector<std::string> entries;
    void add(std::string entry)
    {
        const std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
};

HostBridge::Installer journalingCommands(Journal &journal)
{
    return [&journal](CommandTable &table, const EventSink &events) {
        table.add(QStringLiteral("slow"), {}, [&journal](const CommandArgs &) {
            journal.add("slow start on " + QThread::currentThread()->objectName().toStdString());
            QThread::msleep(50);
            journal.add("slow end");
            return HostReply::ok("slow");
        });
        table.add(QStringLiteral("fast"), {}, [&journal](const CommandArgs &) {
            journal.add("fast run");
            return HostReply::ok("fast");
        });
        table.add(QStringLiteral("lose"), {}, [&journal, events](const CommandArgs &) {
            journal.add("lose run");
            events(QStringLiteral("disconnected"));
            return HostReply::fail(IoError::disconnected().render());
        });
    };
}

// Counts QObjects of the watching thread that another thread destroys: Qt objects may only be
// deleted on their own thread while it runs.
class ForeignDeletionWatch
{
public:
    ForeignDeletionWatch()
    {
        s_owner = QThread::currentThread();
        s_count = 0;
        m_previous = qtHookData[kRemoveQObject];
        qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~ForeignDeletionWatch() { qtHookData[kRemoveQObject] = m_previous; }
    ForeignDeletionWatch(const ForeignDeletionWatch &) = delete;
    ForeignDeletionWatch &operator=(const ForeignDeletionWatch &) = delete;

    int count() const { return s_count; }

private:
    static constexpr int kRemoveQObject = 4;

    static void removed(QObject *object)
    {
        if (object->thread() == s_owner && QThread::currentThread() != s_owner)
            ++s_count;
    }

    static inline std::atomic<QThread *> s_owner = nullptr;
    static inline std::atomic<int> s_count = 0;
    quintptr m_previous = 0;
};

QCoro::Task<> callAndLog(HostBridge &bridge, Journal &journal, QString name)
{
    const HostReply reply = co_await bridge.call(name);
    journal.add(
        "reply " + (reply.isOk() ? reply.value().get<std::string>() : reply.error().toStdString()));
}

} // namespace

TEST(HostBridge, RunsCallsOneAtATimeInArrivalOrderOnTheHostThread)
{
    Journal journal;
    HostBridge bridge(journalingCommands(journal));
    auto first = callAndLog(bridge, journal, QStringLiteral("slow"));
    auto second = callAndLog(bridge, journal, QStringLiteral("fast"));
    QCoro::waitFor(second);
    QCoro::waitFor(first);
    // The host thread may run the second call before or after this thread takes the first
    // reply; within each thread the order is fixed.
    std::vector<std::string> onHost;
    std::vector<std::string> replies;
    for (const std::string &entry : journal.entries)
        (entry.rfind("reply ", 0) == 0 ? replies : onHost).push_back(entry);
    EXPECT_EQ(onHost, (std::vector<std::string> { "slow start on host", "slow end", "fast run" }));
    EXPECT_EQ(replies, (std::vector<std::string> { "reply slow", "reply fast" }));
}

TEST(HostBridge, EventRaisedBeforeAReplyArrivesBeforeIt)
{
    Journal journal;
    HostBridge bridge(journalingCommands(journal));
    QObject::connect(&bridge, &HostBridge::hostEvent, &bridge,
        [&journal](const QString &name) { journal.add("event " + name.toStdString()); });
    QCoro::waitFor(callAndLog(bridge, journal, QStringLiteral("lose")));
    EXPECT_EQ(journal.entries,
        (std::vector<std::string> { "lose run", "event disconnected", "reply Disconnected" }));
}

TEST(HostBridge, UnknownCommandRepliesWithError)
{
    Journal journal;
    HostBridge bridge(journalingCommands(journal));
    const HostReply reply = QCoro::waitFor(bridge.call(QStringLiteral("Fast")));
    EXPECT_EQ(reply.error(), QStringLiteral("command Fast not found"));
}

TEST(HostBridge, CallsWaitingWhenTheBridgeGoesEndWithAnError)
{
    Journal journal;
    std::atomic<bool> ran = false;
    auto bridge = std::make_unique<HostBridge>([&ran](CommandTable &table, const EventSink &) {
        table.add(QStringLiteral("answered"), {}, [&ran](const CommandArgs &) {
            ran = true;
            return HostReply::ok("late");
        });
    });
    // The host thread answers, but the bridge closes before its reply is delivered.
    auto waiting = callAndLog(*bridge, journal, QStringLiteral("answered"));
    while (!ran)
        QThread::yieldCurrentThread();
    QCoro::waitFor(bridge->close());
    bridge.reset();
    EXPECT_TRUE(waiting.isReady());
    EXPECT_EQ(journal.entries, std::vector<std::string> { "reply host bridge closed" });
}

// A bridge that goes unclosed still fails the calls waiting on it, but its destructor neither
// turns the event loop nor runs their callers: they resume afterwards, at the next turn.
TEST(HostBridge, BridgeGoingUnclosedRunsNoCallerInItsDestructor)
{
    Journal journal;
    std::binary_semaphore answer(0);
    auto bridge = std::make_unique<HostBridge>([&answer](CommandTable &table, const EventSink &) {
        table.add(QStringLiteral("held"), {}, [&answer](const CommandArgs &) {
            answer.acquire();
            return HostReply::ok("late");
        });
    });
    auto waiting = callAndLog(*bridge, journal, QStringLiteral("held"));
    answer.release();
    {
        const EventLoopChecker checker;
        bridge.reset();
        EXPECT_EQ(checker.turns(), 0);
    }
    EXPECT_FALSE(waiting.isReady());
    QCoro::waitFor(waiting);
    EXPECT_EQ(journal.entries, std::vector<std::string> { "reply host bridge closed" });
}

TEST(HostBridge, ClosedBridgeRefusesCallsAndHasFinishedTheHostsWork)
{
    Journal journal;
    HostBridge bridge(journalingCommands(journal));
    auto slow = callAndLog(bridge, journal, QStringLiteral("slow"));
    QCoro::waitFor(bridge.close());
    // The host thread ran the call it was given before close() ended; its caller had already
    // been failed.
    EXPECT_TRUE(slow.isReady());
    const HostReply after = QCoro::waitFor(bridge.call(QStringLiteral("fast")));
    EXPECT_EQ(after.error(), QStringLiteral("host bridge closed"));
    std::vector<std::string> onHost;
    std::vector<std::string> replies;
    for (const std::string &entry : journal.entries)
        (entry.rfind("reply ", 0) == 0 ? replies : onHost).push_back(entry);
    EXPECT_EQ(onHost, (std::vector<std::string> { "slow start on host", "slow end" }));
    EXPECT_EQ(replies, std::vector<std::string> { "reply host bridge closed" });
}

// The caller may take its reply and finish before the host thread has let go of the call (a
// loaded machine pauses the host thread there now and then). Whatever the host thread then
// releases must not be an object of the caller's thread: deleting one there races with this
// thread, which may still be returning through that object's event handler (a rare crash).
TEST(HostBridge, HostThreadReleasingACallLateDeletesNothingOfTheCaller)
{
    Journal journal;
    HostBridge bridge(journalingCommands(journal));
    std::binary_semaphore callerFinished(0);
    std::atomic<bool> first = true;
    bridge.setReplyHandedOverHook([&callerFinished, &first] {
        if (first.exchange(false))
            callerFinished.acquire();
    });
    const ForeignDeletionWatch watch;
    EXPECT_TRUE(QCoro::waitFor(bridge.call(QStringLiteral("fast"))).isOk());
    callerFinished.release();
    // Calls run one at a time, so once the second is answered the first has been let go.
    EXPECT_TRUE(QCoro::waitFor(bridge.call(QStringLiteral("fast"))).isOk());
    EXPECT_EQ(watch.count(), 0);
}
