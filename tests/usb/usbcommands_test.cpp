// The four USB host commands through the bridge: JSON shapes, the "disconnected" event before
// the reply, hid_close's standard-output line, and argument errors that leave devices alone.
#include "host/bridge/hostcommands.h"
#include "tests/support/scriptedusbbackend.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace host;
using namespace usbtest;

namespace {

// Joins a bridge to a scripted backend and writes events and replies into one journal, so a test
// can compare their order and not just their presence.
struct BridgeWithDevices
{
    BridgeWithDevices()
        : backend(std::make_shared<ScriptedUsbBackend>())
    {
        HostEnvironment environment;
        // The backend is shared: the test keeps its own pointer and can add devices or set errors
        // after the bridge is built.
        environment.usbBackend = backend;
        bridge = std::make_unique<HostBridge>(programCommands(environment));
        // The lambda holds the address of this object, so it must stay where it was built; a copy
        // or a move would leave the events going to the old journal.
        QObject::connect(bridge.get(), &HostBridge::hostEvent, bridge.get(),
            [this](const QString &name) { journal.push_back("event " + name.toStdString()); });
    }

    // Runs one call and writes its reply to the journal after any event it raised.
    HostReply call(const char *name, Json args = Json::object())
    {
        // waitFor() runs an event loop until the call's task is done, which lets a plain test
        // function use the asynchronous bridge.
        const HostReply reply
            = QCoro::waitFor(bridge->call(QString::fromLatin1(name), std::move(args)));
        // A result is written as JSON and an error as plain text, so a string result keeps its
        // quotes: reply "mz350" against reply Disconnected.
        journal.push_back(
            "reply " + (reply.isOk() ? reply.value().dump() : reply.error().toStdString()));
        return reply;
    }

    std::shared_ptr<ScriptedUsbBackend> backend;
    std::unique_ptr<HostBridge> bridge;
    std::vector<std::string> journal;
};

} // namespace

TEST(UsbCommands, ListReplyIsAnArrayOfIdVidPidRecords)
{
    BridgeWithDevices host;
    host.backend->add(processor("a", 0x1210, 0x0350));
    host.backend->add(processor("b", 4624, 61840));
    const HostReply reply = host.call("hid_io_list");
    ASSERT_TRUE(reply.isOk());
    // 0x1210 is 4624 and 0x0350 is 848. Comparing the dumped text fixes the order of the fields as
    // well as their values.
    EXPECT_EQ(reply.value().dump(),
        R"x([{"id":0,"vid":4624,"pid":848},{"id":1,"vid":4624,"pid":61840}])x");
}

TEST(UsbCommands, ListFailureRepliesWithTheRendering)
{
    BridgeWithDevices host;
    host.backend->listError = -3;
    EXPECT_EQ(host.call("hid_io_list").error(),
        QStringLiteral(R"x(Other("Access denied (insufficient permissions)"))x"));
}

TEST(UsbCommands, WriteAndReadCarryBytes)
{
    BridgeWithDevices host;
    auto device = host.backend->add(processor("a", 1, 1, 64, 8));
    (void)host.call("hid_io_list");

    EXPECT_EQ(host.call("hid_write", { { "id", 0u }, { "data", { 1, 2, 255 } } }),
        HostReply::ok(nullptr));
    ASSERT_EQ(device->sentPackets.size(), 1u);
    // Three bytes go out as a packet of eight, filled up with zeros. The length is given because
    // the literal contains zero bytes, at which a conversion without it would stop.
    EXPECT_EQ(device->sentPackets[0], QByteArray("\x01\x02\xff\0\0\0\0\0", 8));

    // Queued after the write, because a write takes an entry from this list as well.
    device->transfers.push_back({ 0, 4, QByteArray("\x01\x02\xfe\x00", 4) });
    const HostReply read = host.call("hid_read", { { "id", 0u }, { "timeout", 100 } });
    ASSERT_TRUE(read.isOk());
    // Bytes are reported as unsigned values, so 0xfe reads 254 and not -2.
    EXPECT_EQ(read.value().dump(), "[1,2,254,0]");
}

// Each case: what the device answers to one read or write, and what the UI sees, in order.
struct LostLinkCase
{
    const char *command;
    int code;
    std::vector<std::string> journal;
};

// GoogleTest finds this through the parameter's namespace and uses it to name a failing case, so
// it must stay beside LostLinkCase.
void PrintTo(const LostLinkCase &c, std::ostream *os)
{
    *os << c.command << " code " << c.code;
}

class UsbCommandsLostLink : public ::testing::TestWithParam<LostLinkCase>
{
};

TEST_P(UsbCommandsLostLink, DisconnectedEventPrecedesOnlyTheDisconnectedReply)
{
    BridgeWithDevices host;
    auto device = host.backend->add(processor("a"));
    (void)host.call("hid_io_list");
    // Drops the reply of the listing, so the comparison starts with the command under test.
    host.journal.clear();
    device->transfers.push_back({ GetParam().code, 0, {} });

    const std::string command = GetParam().command;
    if (command == "hid_read")
        (void)host.call("hid_read", { { "id", 0u }, { "timeout", 50 } });
    else
        (void)host.call("hid_write", { { "id", 0u }, { "data", { 1 } } });
    // A later call flushes any event that would arrive late.
    (void)host.call("device_model");
    EXPECT_EQ(host.journal, GetParam().journal);
}

// Only code -1 raises the event. Code -4 speaks of a disconnected device in its text, yet it is an
// ordinary error here and the journal shows no event.
INSTANTIATE_TEST_SUITE_P(Cases, UsbCommandsLostLink,
    ::testing::Values(LostLinkCase { "hid_read", -1,
                          { "event disconnected", "reply Disconnected", R"x(reply "mz350")x" } },
        LostLinkCase {
            "hid_write", -1, { "event disconnected", "reply Disconnected", R"x(reply "mz350")x" } },
        LostLinkCase { "hid_read", -4,
            { R"x(reply Other("No such device (it may have been disconnected)"))x",
                R"x(reply "mz350")x" } },
        LostLinkCase { "hid_write", -7,
            { R"x(reply Other("Operation timed out"))x", R"x(reply "mz350")x" } }));

TEST(UsbCommands, CloseOfAnEmptySlotPrintsALineAndFails)
{
    BridgeWithDevices host;
    host.backend->add(processor("a"));
    (void)host.call("hid_io_list");

    // Capturing starts after the listing, so only what the three closes print is compared.
    testing::internal::CaptureStdout();
    const HostReply first = host.call("hid_close", { { "id", 0u } });
    const HostReply second = host.call("hid_close", { { "id", 0u } });
    const HostReply never = host.call("hid_close", { { "id", 9u } });
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(first, HostReply::ok(nullptr));
    EXPECT_EQ(second.error(), QStringLiteral("DeviceNotFound"));
    EXPECT_EQ(never.error(), QStringLiteral("DeviceNotFound"));
    // Two lines for three calls: the successful close prints nothing, and an id that was never
    // given out fails just like a slot already emptied.
    EXPECT_EQ(printed, "hid close error: DeviceNotFound\nhid close error: DeviceNotFound\n");
}

TEST(UsbCommands, IllTypedArgumentsDoNotTouchTheDevice)
{
    BridgeWithDevices host;
    auto device = host.backend->add(processor("a"));
    (void)host.call("hid_io_list");

    const HostReply read = host.call("hid_read", { { "id", 0u }, { "timeout", "50" } });
    EXPECT_FALSE(read.isOk());
    EXPECT_TRUE(read.error().contains(QStringLiteral("hid_read")));
    EXPECT_TRUE(read.error().contains(QStringLiteral("timeout")));
    // 256 is one past the largest byte, and the valid 1 before it must not be sent either.
    const HostReply write = host.call("hid_write", { { "id", 0u }, { "data", { 1, 256 } } });
    EXPECT_TRUE(write.error().contains(QStringLiteral("data")));
    const HostReply close = host.call("hid_close", { { "id", -1 } });
    EXPECT_TRUE(close.error().contains(QStringLiteral("id")));

    EXPECT_TRUE(device->transferEndpoints.empty());
    // The listing left one handle open, and the refused close with id -1 must not have released
    // it.
    EXPECT_EQ(device->openHandles, 1);
}
