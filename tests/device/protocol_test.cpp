/*
 * Checks the device wire protocol from the smallest unit up: base-250 numbers, checksum, whole
 * frames, the reports that carry them, and the cursor classes for payload fields. On the way out,
 * a frame is serialized with its checksum and cut into reports of a two-byte header plus at most
 * 60 bytes. On the way in, reports are read until the length byte of the frame is satisfied, and
 * the frame is then checked and stripped of its first two bytes. No hardware is involved: a
 * scripted transport queues the reads and records the writes, and each case builds its own.
 */
#include "device/protocol/bytecodec.h"
#include "device/protocol/deviceframe.h"
#include "device/protocol/frameassembler.h"
#include "device/protocol/framereader.h"
#include "device/protocol/framewriter.h"
#include "device/protocol/reportio.h"
#include "tests/support/fakeprocessor.h"
#include "tests/support/scriptedio.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace device;
using devicetest::bytes;
using devicetest::ScriptedIo;

namespace {

// Builds the header with makeReport itself, so well-formed inputs follow the real layout. Cases
// that need a false count spell out the two header bytes by hand instead.
QByteArray report(const QByteArray &data)
{
    return makeReport(data);
}

// A report as a USB device sends it: zero-padded to the full packet size.
QByteArray padded(const QByteArray &report, int size = 64)
{
    // A full piece of 60 bytes makes a 62-byte report, so it gains two zeros here; the case with a
    // count of 63 depends on exactly those two.
    return report + QByteArray(size - report.size(), '\0');
}

// Counts upward so that a lost, repeated or swapped piece changes the result.
QByteArray sequence(int from, int count)
{
    QByteArray out;
    // The modulo keeps values at 249 or below, so the filler never contains a start byte (254) or
    // a keep-alive byte (255).
    for (int i = 0; i < count; ++i)
        out.append(char((from + i) % 250));
    return out;
}

} // namespace

TEST(Base250, WordsRoundTripAndStayBelowMarkers)
{
    struct Case
    {
        int value;
        quint8 high;
        quint8 low;
    };
    // The high digit is value / 250 and the low digit the remainder: 30100 = 120 * 250 + 100. Two
    // digits of at most 249 reach 249 * 250 + 249 = 62499.
    const Case cases[] = {
        { 0, 0, 0 },
        { 249, 0, 249 },
        { 250, 1, 0 },
        { 30100, 120, 100 },
        { kBase250Max, 249, 249 },
        // Out of range values are clamped: a word never produces a marker byte.
        { kBase250Max + 1, 249, 249 },
        { 70000, 249, 249 },
        { -5, 0, 0 },
    };
    for (const Case &c : cases) {
        const auto word = toBase250(c.value);
        EXPECT_EQ(word[0], c.high) << c.value;
        EXPECT_EQ(word[1], c.low) << c.value;
    }
    EXPECT_EQ(fromBase250(249, 249), 249 * 250 + 249);
    EXPECT_EQ(fromBase250(1, 0), 250);
    // A low digit beyond 249 is taken modulo 250.
    EXPECT_EQ(fromBase250(0, 251), 1);
}

TEST(FrameChecksum, SumsModulo256AndMapsMarkersToZero)
{
    struct Case
    {
        QByteArray data;
        quint8 checksum;
    };
    // The sum is reduced first and mapped afterwards. The first case adds up to 447, and 447 - 256
    // = 191 = 0xBF. 252 is the largest checksum that survives; 253, 254 and 255 become 0, whether
    // they come from one byte or from a sum.
    const Case cases[] = {
        { bytes({ 0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23 }), 0xBF },
        { bytes({ 252 }), 252 },
        { bytes({ 253 }), 0 },
        { bytes({ 200, 54 }), 0 }, // 254
        { bytes({ 255 }), 0 },
        { bytes({ 200, 56 }), 0 }, // 256 wraps to 0
        { bytes({ 200, 57 }), 1 }, // 257 wraps to 1
        { {}, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(frameChecksum(c.data), c.checksum) << c.data.toHex().toStdString();
}

TEST(DeviceFrame, SerializeAppendsChecksumOnlyWhenAsked)
{
    const QByteArray request = bytes({ 0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23 });
    EXPECT_EQ(DeviceFrame(request).serialize(), request + char(0xBF));
    // With the flag off the lone 255 goes out bare; a frame without a payload yields no bytes at
    // all, not even a checksum.
    EXPECT_EQ(DeviceFrame(bytes({ 255 }), false).serialize(), bytes({ 255 }));
    EXPECT_EQ(DeviceFrame(std::nullopt).serialize(), QByteArray());
}

TEST(DeviceFrame, DeserializeReadsRepliesAndReportsBadOnes)
{
    // The frame is 254, total length, the three payload bytes, then the checksum. Index 4 is
    // therefore the last payload byte, and raising it from 7 to 8 leaves the checksum one short.
    const QByteArray good = devicetest::FakeProcessor::replyFrame(bytes({ 0, 5, 7 }));
    QByteArray corrupt = good;
    corrupt[4] = char(8);
    struct Case
    {
        const char *name;
        QByteArray in;
        bool withChecksum;
        std::optional<QByteArray> payload;
        QString error;
    };
    // In the payload column {} means no payload, so an error is expected, while QByteArray() means
    // success with an empty payload. The expected good.mid(2) shows that only start and length are
    // removed: the checksum byte stays at the end of the payload. A leading 255 is accepted
    // without a checksum even when checking is on, and gives just that byte.
    const Case cases[] = {
        { "reply", good, true, good.mid(2), {} },
        { "keep-alive led", bytes({ 255, 1, 2 }), true, bytes({ 255 }), {} },
        { "bad checksum", corrupt, true, {}, QStringLiteral("checksum error") },
        { "bad checksum unchecked", corrupt, false, corrupt.mid(2), {} },
        { "wrong start", bytes({ 0x10, 5, 1, 2, 3 }), true, {}, QStringLiteral("invalid frame") },
        { "empty", {}, true, {}, QStringLiteral("invalid frame") },
        { "start only", bytes({ 254 }), true, {}, QStringLiteral("invalid frame") },
        { "length below minimum", bytes({ 254, 2, 0 }), true, {}, QStringLiteral("invalid frame") },
        { "cut before checksum", good.first(4), true, {}, QStringLiteral("checksum error") },
        { "too short for payload", bytes({ 254, 2 }), false, QByteArray(), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<DeviceFrame> frame = DeviceFrame::deserialize(c.in, c.withChecksum);
        // ASSERT rather than EXPECT, because value() and error() below are only meaningful on the
        // matching outcome.
        if (c.payload) {
            ASSERT_TRUE(frame.isOk()) << frame.error().toStdString();
            EXPECT_EQ(frame.value().payload(), c.payload);
        } else {
            ASSERT_FALSE(frame.isOk());
            EXPECT_EQ(frame.error(), c.error);
        }
    }
}

TEST(ReportIo, WritesFramesAsReportsOfAtMostSixtyBytes)
{
    struct Case
    {
        int size;
        std::vector<int> pieces;
    };
    // The sizes sit around the 60-byte limit: 61 spills one byte into a second report, and 120
    // must not leave an empty third one.
    const Case cases[] = { { 9, { 9 } }, { 60, { 60 } }, { 61, { 60, 1 } }, { 130, { 60, 60, 10 } },
        { 120, { 60, 60 } } };
    for (const Case &c : cases) {
        auto io = std::make_shared<ScriptedIo>();
        const QByteArray frame = sequence(1, c.size);
        // waitFor blocks until the coroutine has finished, so the recorded writes are complete
        // when they are inspected.
        ASSERT_TRUE(QCoro::waitFor(writeReports(io, frame)).isOk());
        std::vector<int> pieces;
        QByteArray joined;
        for (const QByteArray &r : io->writes) {
            // Stops the test before at(0) and at(1) could index past a short report.
            ASSERT_GE(r.size(), 2);
            EXPECT_EQ(quint8(r.at(0)), 1);
            // The count covers the data only, not the two header bytes.
            EXPECT_EQ(quint8(r.at(1)), r.size() - 2);
            pieces.push_back(int(r.size() - 2));
            joined += r.mid(2);
        }
        EXPECT_EQ(pieces, c.pieces) << c.size;
        EXPECT_EQ(joined, frame);
        for (const int timeout : io->writeTimeouts)
            EXPECT_EQ(timeout, 1000);
    }
}

TEST(ReportIo, RequestGoesOutAsOneReport)
{
    auto io = std::make_shared<ScriptedIo>();
    const QByteArray frame
        = DeviceFrame(bytes({ 0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23 })).serialize();
    ASSERT_TRUE(QCoro::waitFor(writeReports(io, frame)).isOk());
    ASSERT_EQ(io->writes.size(), 1u);
    // The second byte, 9, counts the eight request bytes plus the checksum.
    EXPECT_EQ(
        io->writes[0], bytes({ 0x01, 0x09, 0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xBF }));
}

TEST(ReportIo, FailedWriteStopsTheFrame)
{
    auto io = std::make_shared<ScriptedIo>();
    io->writeError = QStringLiteral("Disconnected");
    // 130 bytes would need three reports; the transport's error text must reach the caller
    // unchanged.
    const Result<void> written = QCoro::waitFor(writeReports(io, sequence(0, 130)));
    ASSERT_FALSE(written.isOk());
    EXPECT_EQ(written.error(), QStringLiteral("Disconnected"));
}

TEST(ReportIo, ReassemblesReplies)
{
    // Framing adds three bytes (start, length, checksum), so 97 payload bytes give a 100-byte
    // frame, which needs two reports; 147 give 150, which needs three.
    const QByteArray hundred = devicetest::FakeProcessor::replyFrame(sequence(3, 97));
    ASSERT_EQ(hundred.size(), 100);
    const QByteArray long150 = devicetest::FakeProcessor::replyFrame(sequence(5, 147));
    const QByteArray small = devicetest::FakeProcessor::replyFrame(bytes({ 0, 4 }));
    const QByteArray interim = devicetest::FakeProcessor::replyFrame(bytes({ 255, 0 }));

    struct Case
    {
        const char *name;
        std::vector<QByteArray> reports;
        QByteArray frame;
        int reads;
    };
    // The number of reads matters as much as the frame: it shows whether the reader went on or
    // gave up. A report holding a bare 255 is skipped and costs one more read, but a 255 inside a
    // proper frame is returned like any reply. A first report without a usable start and length
    // ends the read with an empty, successful result, leaving the next report unread. With a count
    // of 63, the first report yields 60 bytes plus two zeros, so only 38 of the remaining 40 fit
    // into 100.
    const Case cases[] = {
        { "one report", { report(small) }, small, 1 },
        { "keep-alive report skipped", { bytes({ 1, 1, 255 }), report(small) }, small, 2 },
        { "interim reply is a frame", { report(interim), report(small) }, interim, 1 },
        { "two reports from offset 2", { report(hundred.first(60)), report(hundred.mid(60)) },
            hundred, 2 },
        { "padded reports bounded by their count",
            { padded(report(hundred.first(60))), padded(report(hundred.mid(60))) }, hundred, 2 },
        { "padded middle report bounded by its count",
            { padded(report(long150.first(60))), padded(report(long150.mid(60, 60))),
                padded(report(long150.mid(120))) },
            long150, 3 },
        { "padded keep-alive report skipped",
            { padded(bytes({ 1, 1, 255 })), padded(report(small)) }, small, 2 },
        { "count of 0 or beyond the report: up to the report's end",
            { bytes({ 1, 0 }) + hundred.first(60), bytes({ 1, 99 }) + hundred.mid(60) }, hundred,
            2 },
        { "count beyond a padded report takes the padding",
            { padded(bytes({ 1, 63 }) + hundred.first(60)), padded(report(hundred.mid(60))) },
            hundred.first(60) + QByteArray(2, '\0') + hundred.mid(60, 38), 2 },
        { "bytes after the frame dropped", { report(small + bytes({ 9, 9, 254, 3 })) }, small, 1 },
        { "no start byte", { report(bytes({ 5, 6, 7 })), report(small) }, QByteArray(), 1 },
        { "nothing", {}, QByteArray(), 1 },
        { "empty report", { QByteArray(), report(small) }, QByteArray(), 1 },
        { "start byte with zero length", { report(bytes({ 254, 0, 5 })) }, bytes({}), 1 },
        { "start byte last", { report(bytes({ 7, 254 })) }, QByteArray(), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto io = std::make_shared<ScriptedIo>();
        for (const QByteArray &r : c.reports)
            io->reads.push_back(Result<QByteArray>::ok(r));
        const Result<QByteArray> frame = QCoro::waitFor(readFrame(io, 800));
        ASSERT_TRUE(frame.isOk());
        // Compared as hex so that a mismatch prints readably.
        EXPECT_EQ(frame.value().toHex().toStdString(), c.frame.toHex().toStdString());
        EXPECT_EQ(io->readCalls, c.reads);
    }
}

TEST(ReportIo, TransportErrorAndEndlessKeepAlivesEndTheRead)
{
    auto failing = std::make_shared<ScriptedIo>();
    failing->reads.push_back(Result<QByteArray>::fail(QStringLiteral("NoSocket")));
    const Result<QByteArray> failed = QCoro::waitFor(readFrame(failing, 800));
    ASSERT_FALSE(failed.isOk());
    EXPECT_EQ(failed.error(), QStringLiteral("NoSocket"));

    auto chatty = std::make_shared<ScriptedIo>();
    // Ten more keep-alives than the limit are queued, so the read has to end because of the limit
    // and not because the script ran dry.
    for (int i = 0; i < kMaxReportsPerFrame + 10; ++i)
        chatty->reads.push_back(Result<QByteArray>::ok(bytes({ 1, 1, 255 })));
    const Result<QByteArray> none = QCoro::waitFor(readFrame(chatty, 800));
    ASSERT_TRUE(none.isOk());
    // Reaching the limit is not an error: the caller gets success with an empty frame and must
    // check for that.
    EXPECT_TRUE(none.value().isEmpty());
    EXPECT_EQ(chatty->readCalls, kMaxReportsPerFrame);
}

TEST(FrameAssembler, NeverGrowsBeyondTheFrameLength)
{
    FrameAssembler assembler;
    // The length byte announces 200 bytes in total, and this report supplies the first four of
    // them, start and length included.
    EXPECT_EQ(assembler.feed(bytes({ 1, 4, 254, 200, 1, 2 })), FrameAssembler::Step::NeedMore);
    // Three further reports bring the frame to 4 + 180 = 184 bytes. They need no start byte, since
    // the frame is already under way.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(assembler.feed(report(sequence(0, 60))), FrameAssembler::Step::NeedMore);
    // Only 16 of these 60 bytes are still wanted; the rest is discarded.
    EXPECT_EQ(assembler.feed(report(sequence(0, 60))), FrameAssembler::Step::Complete);
    EXPECT_EQ(assembler.frame().size(), 200);
}

TEST(FrameReaderWriter, CursorCodecRoundTrips)
{
    FrameWriter writer;
    writer.writeU8(7);
    writer.writeU16(30100);
    writer.writeBytes(bytes({ 1, 2, 3 }));
    writer.advance(2);
    writer.writeU16(250);
    // Words take two base-250 digits, high first (30100 is 120, 100), and advance(2) leaves two
    // zero bytes in the output.
    EXPECT_EQ(writer.bytes(), bytes({ 7, 120, 100, 1, 2, 3, 0, 0, 1, 0 }));

    // Fields carry no type or length of their own, so the reads must repeat the order and sizes of
    // the writes.
    FrameReader reader(writer.bytes());
    EXPECT_EQ(reader.readU8(), 7);
    EXPECT_EQ(reader.readU16(), 30100);
    EXPECT_EQ(reader.offset(), 3);
    EXPECT_EQ(reader.readBytes(3), bytes({ 1, 2, 3 }));
    reader.advance(2);
    EXPECT_EQ(reader.readU16(), 250);
    EXPECT_TRUE(reader.atEnd());
    // Past the end: zeros, and the cursor keeps counting.
    EXPECT_EQ(reader.readU16(), 0);
    EXPECT_EQ(reader.readBytes(2), bytes({ 0, 0 }));
    // Ten bytes were written; the two reads past the end move the cursor by two each, to 14.
    EXPECT_EQ(reader.offset(), 14);
}
