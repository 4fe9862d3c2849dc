#include "host/bridge/hostbridge.h"

#include <QCoroTask>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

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
            return HostReply::fail(IoError::disconnected());
        });
    };
}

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
    // The host thread answers, but the bridge goes before its reply is delivered.
    auto waiting = callAndLog(*bridge, journal, QStringLiteral("answered"));
    while (!ran)
        QThread::yieldCurrentThread();
    bridge.reset();
    EXPECT_TRUE(waiting.isReady());
    EXPECT_EQ(journal.entries, std::vector<std::string> { "reply host bridge closed" });
}
