// Writing and reading on a listed device: packet cutting and padding, time-outs, partial and
// interrupted transfers, and the error each transfer result becomes.
#include "host/usb/hiddevicetable.h"
#include "tests/support/scriptedusbbackend.h"

#include <gtest/gtest.h>

using namespace host;
using namespace usbtest;

namespace {

// One listed device with the given packet sizes, at id 0.
struct OneDevice
{
    explicit OneDevice(quint16 inSize = 64, quint16 outSize = 64)
        : backend(std::make_shared<ScriptedUsbBackend>())
        , device(backend->add(processor("dev", 1, 1, inSize, outSize)))
        , table(backend)
    {
        // The table knows no ids until it has listed. The check is a non-fatal one because
        // GoogleTest's fatal assertions cannot be used in a constructor.
        const auto listed = table.list();
        EXPECT_TRUE(std::holds_alternative<std::vector<HidIoDevice>>(listed));
    }

    // The order of these members matters: device and table are both initialised from backend, and
    // the table is destroyed first, while the backend it closes its device through is still there.
    std::shared_ptr<ScriptedUsbBackend> backend;
    std::shared_ptr<ScriptedDevice> device;
    HidDeviceTable table;
};

QByteArray counting(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The values run from 1 to 250 and start over, so no data byte is 0 and padding cannot pass
    // for data. As 250 is no multiple of the packet sizes, packets in the wrong order would show
    // too.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(1 + i % 250);
    return bytes;
}

QString renderingOf(const std::optional<IoError> &error)
{
    return error ? error->render() : QStringLiteral("ok");
}

} // namespace

struct PacketCase
{
    quint16 outPacketSize;
    qsizetype dataSize;
    size_t packets;
};

void PrintTo(const PacketCase &c, std::ostream *os)
{
    *os << c.outPacketSize << "-byte packets, " << c.dataSize << " bytes";
}

class HidWritePackets : public ::testing::TestWithParam<PacketCase>
{
};

TEST_P(HidWritePackets, CutsIntoFullSizeZeroPaddedPackets)
{
    const PacketCase c = GetParam();
    OneDevice one(64, c.outPacketSize);
    const QByteArray data = counting(c.dataSize);

    EXPECT_FALSE(one.table.write(0, data));
    const auto &sent = one.device->sentPackets;
    // The count is the data size divided by the packet size, rounded up: 1015 bytes in 64-byte
    // packets make 16, and no data makes no packet at all.
    ASSERT_EQ(sent.size(), c.packets);
    QByteArray joined;
    for (const QByteArray &packet : sent) {
        EXPECT_EQ(packet.size(), c.outPacketSize);
        joined += packet;
    }
    // The zeros fill up the last packet: 17 bytes in packets of 8 make 3 packets, so 24 - 17 = 7
    // zeros follow. Data that fits exactly gets none.
    const QByteArray expected
        = data + QByteArray(qsizetype(c.packets) * c.outPacketSize - data.size(), '\0');
    EXPECT_EQ(joined, expected);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(one.device->transferEndpoints[i], 0x01);
        // Each packet gets the full time-out of 1000; it is not shared out over the write.
        EXPECT_EQ(one.device->transferTimeouts[i], 1000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HidWritePackets,
    ::testing::Values(PacketCase { 64, 0, 0 }, PacketCase { 64, 1, 1 }, PacketCase { 64, 62, 1 },
        PacketCase { 64, 64, 1 }, PacketCase { 64, 65, 2 }, PacketCase { 64, 1015, 16 },
        PacketCase { 8, 17, 3 }, PacketCase { 1024, 1015, 1 }));

TEST(HidWrite, SecondPacketOfSixtyFiveBytesHoldsOneDataByteAndSixtyThreeZeros)
{
    OneDevice one;
    const QByteArray data = counting(65);
    EXPECT_FALSE(one.table.write(0, data));
    ASSERT_EQ(one.device->sentPackets.size(), 2u);
    EXPECT_EQ(one.device->sentPackets[1], data.right(1) + QByteArray(63, '\0'));
}

// A three-packet write (20 bytes, packet size 8) where the device answers packet by packet.
struct WriteResultCase
{
    const char *name;
    // Result code, byte count and data for the packets in turn. Packets beyond the end of the list
    // are accepted, which is why an empty list means success.
    std::vector<ScriptedTransfer> answers;
    const char *rendering;
    // Includes the packet that failed, as it was handed to the device before the error came back.
    size_t packetsTried;
};

void PrintTo(const WriteResultCase &c, std::ostream *os)
{
    *os << c.name;
}

class HidWriteResults : public ::testing::TestWithParam<WriteResultCase>
{
};

TEST_P(HidWriteResults, StopsAtTheFirstFailureWithItsError)
{
    OneDevice one(8, 8);
    one.device->transfers.assign(GetParam().answers.begin(), GetParam().answers.end());
    EXPECT_EQ(renderingOf(one.table.write(0, counting(20))).toStdString(), GetParam().rendering);
    EXPECT_EQ(one.device->sentPackets.size(), GetParam().packetsTried);
}

// A packet accepted with code 0 counts as sent even if only 3 of its 8 bytes went, and the rest is
// not sent again. Code -10 is forgiven once some bytes have gone (5 here) and an error at 0 bytes.
// Code -7 ends the write even after 4 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, HidWriteResults,
    ::testing::Values(WriteResultCase { "AllAccepted", {}, "ok", 3 },
        WriteResultCase { "ShortButSuccessful", { { 0, -1, {} }, { 0, 3, {} } }, "ok", 3 },
        WriteResultCase {
            "InterruptedAfterSomeBytesCountsAsDone", { { 0, -1, {} }, { -10, 5, {} } }, "ok", 3 },
        WriteResultCase { "InterruptedBeforeAnyByteFails", { { 0, -1, {} }, { -10, 0, {} } },
            R"x(Other("System call interrupted (perhaps due to signal)"))x", 2 },
        WriteResultCase { "TimeOutStopsTheWrite", { { 0, -1, {} }, { -7, 4, {} } },
            R"x(Other("Operation timed out"))x", 2 },
        WriteResultCase { "InputOutputErrorIsDisconnected", { { -1, 0, {} } }, "Disconnected", 1 },
        WriteResultCase { "VanishedDeviceIsAnOtherError",
            { { 0, -1, {} }, { 0, -1, {} }, { -4, 0, {} } },
            R"x(Other("No such device (it may have been disconnected)"))x", 3 }),
    [](const auto &param) { return std::string(param.param.name); });

// One read of a 64-byte IN endpoint where the device delivers "data" and reports "answer".
struct ReadCase
{
    const char *name;
    ScriptedTransfer answer;
    const char *rendering; // nullptr: succeeds
    qsizetype bytes;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class HidReadResults : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(HidReadResults, ReturnsWhatArrivedOrTheMappedError)
{
    OneDevice one;
    const QByteArray packet = counting(64);
    ScriptedTransfer answer = GetParam().answer;
    // The cases leave their data empty; the full packet is filled in here, and the case's count
    // decides how much of it the read may return.
    answer.data = packet;
    one.device->transfers.push_back(answer);

    const auto result = one.table.read(0, 50);
    if (GetParam().rendering) {
        ASSERT_TRUE(std::holds_alternative<IoError>(result));
        EXPECT_EQ(std::get<IoError>(result).render().toStdString(), GetParam().rendering);
    } else {
        ASSERT_TRUE(std::holds_alternative<QByteArray>(result));
        EXPECT_EQ(std::get<QByteArray>(result), packet.left(GetParam().bytes));
    }
    // One transfer per read: neither a short packet nor an interruption leads to another try.
    EXPECT_EQ(one.device->transferEndpoints, std::vector<quint8> { 0x81 });
}

// A reported count of 100 is cut to the 64 bytes of the packet. An interruption (-10) after 3
// bytes returns those 3, but a time-out (-7) drops the 5 that came and returns the error.
INSTANTIATE_TEST_SUITE_P(Cases, HidReadResults,
    ::testing::Values(ReadCase { "FullPacket", { 0, 64, {} }, nullptr, 64 },
        ReadCase { "ShortPacket", { 0, 10, {} }, nullptr, 10 },
        ReadCase { "EmptyPacket", { 0, 0, {} }, nullptr, 0 },
        ReadCase { "ReportedCountBeyondTheBufferIsCut", { 0, 100, {} }, nullptr, 64 },
        ReadCase { "InterruptedAfterSomeBytes", { -10, 3, {} }, nullptr, 3 },
        ReadCase { "InterruptedBeforeAnyByte", { -10, 0, {} },
            R"x(Other("System call interrupted (perhaps due to signal)"))x", 0 },
        ReadCase {
            "TimeOutEvenWithPartOfAPacket", { -7, 5, {} }, R"x(Other("Operation timed out"))x", 0 },
        ReadCase { "InputOutputError", { -1, 0, {} }, "Disconnected", 0 },
        ReadCase { "VanishedDevice", { -4, 0, {} },
            R"x(Other("No such device (it may have been disconnected)"))x", 0 },
        ReadCase { "Overflow", { -8, 64, {} }, R"x(Other("Overflow"))x", 0 }),
    [](const auto &param) { return std::string(param.param.name); });

TEST(HidRead, TimeOutGoesToTheDeviceAsUnsigned)
{
    OneDevice one;
    for (const qint32 timeout : { 50, 0, -1, std::numeric_limits<qint32>::min() })
        (void)one.table.read(0, timeout);
    // Negative values wrap modulo 2 to the 32nd: -1 becomes 4294967295 and the smallest qint32
    // becomes 2147483648. They are passed on, not refused or raised to 0.
    EXPECT_EQ(
        one.device->transferTimeouts, (std::vector<quint32> { 50u, 0u, 4294967295u, 2147483648u }));
}

TEST(HidRead, DeviceStaysOpenAfterATimeOut)
{
    OneDevice one;
    // No answer is queued, and the scripted device then lets a read time out.
    const auto timedOut = one.table.read(0, 50);
    ASSERT_TRUE(std::holds_alternative<IoError>(timedOut));
    EXPECT_EQ(std::get<IoError>(timedOut), IoError::other(QStringLiteral("Operation timed out")));
    EXPECT_EQ(one.device->openHandles, 1);

    // Read under the same id without listing again, which works only if the time-out left the slot
    // and its handle alone.
    one.device->transfers.push_back({ 0, 3, QByteArray("\x01\x03\xfe", 3) });
    const auto next = one.table.read(0, 50);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(next));
    EXPECT_EQ(std::get<QByteArray>(next), QByteArray("\x01\x03\xfe", 3));
}
