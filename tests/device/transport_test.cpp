#include "device/io/applogger.h"
#include "device/io/hiddeviceio.h"
#include "device/io/netdeviceio.h"
#include "host/bridge/hostcommands.h"
#include "host/ioerror.h"
#include "tests/support/fakeprocessor.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace device;
using namespace devicetest;
using namespace host;

namespace {

// Records every call of the network commands and answers as told.
struct NetHost
{
    // Guards calls, which the handlers append to and snapshot() copies. socketOk and readError are
    // read without it, so a test changes them only while no command is running.
    std::mutex mutex;
    std::vector<std::string> calls;
    bool socketOk = true;
    std::optional<QString> readError;

    HostBridge::Installer installer()
    {
        return [this](CommandTable &table, const EventSink &) {
            const auto record = [this](std::string call) {
                const std::lock_guard lock(mutex);
                calls.push_back(std::move(call));
            };
            table.add(QStringLiteral("net_new"), { ArgKind::Addr, ArgKind::Port },
                [this, record](const CommandArgs &a) {
                    record("net_new " + a.addr.toStdString() + ":" + std::to_string(a.port));
                    return socketOk ? HostReply::ok(true)
                                    : HostReply::fail(QStringLiteral("refused"));
                });
            table.add(
                QStringLiteral("net_write"), { ArgKind::Data }, [record](const CommandArgs &a) {
                    record("net_write " + a.data.toHex(' ').toStdString());
                    return HostReply::ok(nullptr);
                });
            table.add(QStringLiteral("net_read"), { ArgKind::Timeout },
                [this, record](const CommandArgs &a) {
                    record("net_read " + std::to_string(a.timeout));
                    if (readError)
                        return HostReply::fail(IoError::other(*readError).render());
                    return HostReply::ok(bytesToJson(bytes({ 1, 1, 7 })));
                });
            table.add(QStringLiteral("net_close"), {}, [record](const CommandArgs &) {
                record("net_close");
                return HostReply::ok(nullptr);
            });
            table.add(QStringLiteral("app_log"), { ArgKind::Msg }, [record](const CommandArgs &a) {
                record("app_log " + a.msg.toStdString());
                return HostReply::ok(nullptr);
            });
        };
    }
    std::vector<std::string> snapshot()
    {
        const std::lock_guard lock(mutex);
        return calls;
    }
};

} // namespace

// An unconnected device stays quiet instead of failing: a read is ok but empty, a write is ok, and
// neither makes a host call.
TEST(HidDeviceIo, NothingReachesTheHostBeforeConnect)
{
    FakeProcessor processor;
    HostBridge bridge(processor.installer());
    HidDeviceIo io(&bridge, FakeProcessor::kDeviceId, 0x1234, 0x5678);
    EXPECT_FALSE(io.isConnected());
    const Result<QByteArray> read = QCoro::waitFor(io.read(100));
    ASSERT_TRUE(read.isOk());
    EXPECT_TRUE(read.value().isEmpty());
    EXPECT_TRUE(QCoro::waitFor(io.write(bytes({ 1, 1, 255 }), 1000)).isOk());
    EXPECT_EQ(processor.hostCallCount(), 0);

    // Connecting only changes the object's own state, so the host call count stays at zero.
    EXPECT_TRUE(QCoro::waitFor(io.connect()));
    EXPECT_TRUE(io.isConnected());
    EXPECT_EQ(processor.hostCallCount(), 0);
}

TEST(HidDeviceIo, ReadsAndWritesThroughTheHost)
{
    FakeProcessor processor;
    HostBridge bridge(processor.installer());
    HidDeviceIo io(&bridge, FakeProcessor::kDeviceId, 1, 2);
    QCoro::waitFor(io.connect());
    ASSERT_TRUE(QCoro::waitFor(io.write(bytes({ 1, 1, 255 }), 1000)).isOk());
    EXPECT_EQ(processor.keepAliveCount(), 1);
    // Nothing to read within the time-out: nothing.
    const Result<QByteArray> read = QCoro::waitFor(io.read(20));
    ASSERT_TRUE(read.isOk());
    EXPECT_TRUE(read.value().isEmpty());

    // A device the host does not know: a failed read is nothing, a failed write an error.
    HidDeviceIo unknown(&bridge, 99, 1, 2);
    QCoro::waitFor(unknown.connect());
    const Result<QByteArray> lost = QCoro::waitFor(unknown.read(20));
    ASSERT_TRUE(lost.isOk());
    EXPECT_TRUE(lost.value().isEmpty());
    const Result<void> refused = QCoro::waitFor(unknown.write(bytes({ 1, 1, 255 }), 1000));
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.error(), QStringLiteral("DeviceNotFound"));

    // Disconnecting costs exactly one host call. It is measured as a difference because the reads
    // and writes above have already raised the count.
    const int before = processor.hostCallCount();
    QCoro::waitFor(io.disconnect());
    EXPECT_FALSE(io.isConnected());
    EXPECT_EQ(processor.hostCallCount(), before + 1);
}

TEST(NetDeviceIo, ConnectLogsAndOpensTheSocket)
{
    NetHost net;
    HostBridge bridge(net.installer());
    AppLogger logger(&bridge);
    NetDeviceIo io(&bridge, &logger, QStringLiteral("10.213.0.2"), 4210);
    EXPECT_TRUE(QCoro::waitFor(io.connect()));
    EXPECT_TRUE(io.isConnected());
    ASSERT_TRUE(QCoro::waitFor(io.write(bytes({ 1, 1, 255 }), 1000)).isOk());
    const Result<QByteArray> read = QCoro::waitFor(io.read(300));
    ASSERT_TRUE(read.isOk());
    EXPECT_EQ(read.value(), bytes({ 1, 1, 7 }));
    // From here on the host fails its reads. The plain text comes back wrapped by the error kind:
    // timed out becomes Other("timed out").
    net.readError = QStringLiteral("timed out");
    const Result<QByteArray> failed = QCoro::waitFor(io.read(300));
    ASSERT_FALSE(failed.isOk());
    EXPECT_EQ(failed.error(), QStringLiteral("Other(\"timed out\")"));
    QCoro::waitFor(io.disconnect());
    EXPECT_FALSE(io.isConnected());
    // Five transport calls and one log line make six. The log line goes out on its own time, so
    // the event loop has to run until it is in, for two seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return net.snapshot().size() == 6; }, 2000));

    const std::vector<std::string> calls = net.snapshot();
    std::vector<std::string> transport;
    std::string logLine;
    // The log line has no fixed place among the transport calls, so it is taken out before their
    // order is compared. The 8 skips the command name and the space after it.
    for (const std::string &call : calls) {
        if (call.rfind("app_log ", 0) == 0)
            logLine = call.substr(8);
        else
            transport.push_back(call);
    }
    EXPECT_EQ(transport,
        (std::vector<std::string> { "net_new 10.213.0.2:4210", "net_write 01 01 ff", "net_read 300",
            "net_read 300", "net_close" }));
    const QRegularExpression line(QStringLiteral(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] connecting to 10\.213\.0\.2:4210$)"));
    EXPECT_TRUE(line.match(QString::fromStdString(logLine)).hasMatch()) << logLine;
}

TEST(NetDeviceIo, TellsAReceiveTimeOutFromOtherFailures)
{
    // A peer that is there but never answers: the real host times the read out.
    const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    // The port is left at zero, so bind picks a free one and getsockname reads back which one it
    // was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length), 0);
    HostBridge bridge(programCommands({ {}, nullptr, [](const QString &) {} }));
    // The socket address holds the port in network byte order, hence ntohs. The peer's socket
    // stays open until the read is over, since a datagram sent to a closed loopback port can be
    // answered with a refusal instead of silence.
    NetDeviceIo io(&bridge, nullptr, QStringLiteral("127.0.0.1"), ntohs(address.sin_port));
    ASSERT_TRUE(QCoro::waitFor(io.connect()));
    const Result<QByteArray> read = QCoro::waitFor(io.read(20));
    ::close(silent);
    ASSERT_FALSE(read.isOk());
    EXPECT_TRUE(io.isReadTimeout(read.error())) << read.error().toStdString();

    // Near misses that must not count as a time-out. Even Other("timed out") is refused, and the
    // last entry starts like the system's error 11 text but has a tail, so a match on the
    // beginning alone would not do.
    const char *const others[] = { "Disconnected", "NoSocket", R"x(Other("timed out"))x",
        R"x(Other("Connection refused (os error 111)"))x", "bytes is null",
        R"x(Other("Resource temporarily unavailable (os error 11)") and more)x" };
    for (const char *other : others)
        EXPECT_FALSE(io.isReadTimeout(QString::fromLatin1(other))) << other;
}

// When net_new fails, connect() returns false and the object must not report itself connected.
TEST(NetDeviceIo, RefusedSocketLeavesItClosed)
{
    NetHost net;
    net.socketOk = false;
    HostBridge bridge(net.installer());
    NetDeviceIo io(&bridge, nullptr, QStringLiteral("127.0.0.1"), 1);
    EXPECT_FALSE(QCoro::waitFor(io.connect()));
    EXPECT_FALSE(io.isConnected());
}

TEST(AppLogger, LinesAreSentAfterTheCurrentStep)
{
    FakeProcessor processor;
    HostBridge bridge(processor.installer());
    AppLogger logger(&bridge);
    logger.error(QStringLiteral("lost"));
    logger.debug(QStringLiteral("hello"));
    // Nothing is sent before the caller's step ends.
    EXPECT_TRUE(processor.logLines().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return processor.logLines().size() == 2; }, 2000));
    // Both lines arrive in the order they were logged but in different forms: an error starts with
    // its level, a debug line with the time. The 23 characters are 10 for the date, a space and 12
    // for the time with milliseconds.
    const auto lines = processor.logLines();
    EXPECT_EQ(lines[0], QStringLiteral("[Error] lost"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\[[0-9 :.-]{23}\] hello$)"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
}
