/*
 * Drives the simulated processor and its firmware update mode directly, without a USB layer, and
 * checks replies and stored state byte by byte. The processor tests start from makeProcessor and
 * send through exchange, which sleeps until the next reply is due and stops when none is queued;
 * data then opens a reply frame. The tests of late and badly summed requests also call
 * receiveReport themselves, because they look at the queue before anything drains it.
 */
#include "sim/simprocessor.h"
#include "sim/wireformat.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <thread>

using namespace sim;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(quint8(v)));
    return out;
}

// Two blocks of 4 bytes per mode: a one-byte field at 0 (index 1), a word at 2 (index 2), and a
// band of 8 bytes at 4 of block 1 (index 3).
SimProcessor makeProcessor()
{
    std::array<QByteArray, ProcessorState::kBlocks> blocks;
    blocks.fill(QByteArray(12, '\0'));
    FieldMap fields;
    // Block and index, then offset and size within the block: block 10, index 2 covers bytes 2 and
    // 3.
    fields.add(10, 1, { 0, 1 });
    fields.add(10, 2, { 2, 2 });
    fields.add(1, 3, { 4, 8 });
    fields.add(11, 0, { 0, 2 });
    return SimProcessor(ProcessorState::withDefaults(blocks, QByteArray(6, '\0')), fields);
}

// Sends a request (without its final checksum) as padded 64-byte reports, then collects the
// reply frames' data.
std::vector<QByteArray> exchange(SimProcessor &processor, QByteArray request)
{
    request.append(char(checksumOf(request)));
    // A report holds a leading 1, the payload length, up to 60 payload bytes and zero padding: a
    // request of 73 bytes goes out as 60 and 13.
    for (qsizetype at = 0; at < request.size(); at += 60) {
        const QByteArray piece = request.mid(at, 60);
        QByteArray report = bytes({ 1, int(piece.size()) }) + piece;
        report.resize(64, '\0');
        processor.receiveReport(report);
    }
    std::vector<QByteArray> frames;
    QByteArray frame;
    // Each pass takes one report or sleeps once, so 100 passes bound the loop even if the
    // processor never runs dry.
    for (int guard = 0; guard < 100; ++guard) {
        auto report = processor.takeReport();
        if (!report) {
            const auto next = processor.nextReportAt();
            if (!next)
                break;
            std::this_thread::sleep_until(*next);
            continue;
        }
        frame += report->mid(2, quint8(report->at(1)));
        // The frame's second byte is its full length, head and checksum included, so a long reply
        // is joined from several reports until that many bytes are in.
        if (frame.size() >= quint8(frame.at(1))) {
            frames.push_back(frame);
            frame.clear();
        }
    }
    return frames;
}

// Strips the two head bytes and the checksum: a 5-byte frame yields 2 bytes. A bad checksum is
// recorded as a test failure, but the data is still returned.
QByteArray data(const QByteArray &frame)
{
    EXPECT_EQ(checksumOf(frame.chopped(1)), quint8(frame.back()));
    return frame.mid(2, frame.size() - 3);
}

} // namespace

TEST(SimProcessor, AnswersReadCurrentModeAndIdentify)
{
    SimProcessor processor = makeProcessor();
    auto state = processor.state();
    state.currentMode = 14;
    processor.setState(state);
    const auto mode
        = exchange(processor, bytes({ 0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23 }));
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(quint8(data(mode[0]).at(1)), 14);

    QByteArray identify = bytes({ 254, 250, 35, 35, 35, 15 }) + QByteArray("QAVMZ350");
    identify.append(char(checksumOf(identify)));
    const auto id = exchange(processor, identify);
    ASSERT_EQ(id.size(), 1u);
    EXPECT_TRUE(data(id[0]).contains("MZ-350"));
}

TEST(SimProcessor, WritesParametersAndBlocksIntoTheAddressedMode)
{
    // Requests here run 254, command, mode, block, index, length, values. Words go high byte
    // first, so 0, 3 is 3, and a gain word of 238 means 238 - 250 = -12.
    SimProcessor processor = makeProcessor();
    // system.mode-like word (block 10, index 2) = 3 in mode 0.
    exchange(processor, bytes({ 254, 0, 0, 10, 2, 9, 0, 3 }));
    // One-byte field (block 10, index 1) travels as a word; the block keeps its low digit.
    exchange(processor, bytes({ 254, 0, 0, 10, 1, 9, 0, 7 }));
    // A band: type, sq code, w(freq code), w(gain + 250), w(q code).
    exchange(processor, bytes({ 254, 0, 5, 1, 3, 15, 1, 2, 120, 86, 0, 238, 0, 16 }));
    // Whole block 2 of mode 21.
    exchange(processor, bytes({ 254, 2, 21, 2, 0, 11, 9, 8, 7, 6 }));
    const ProcessorState state = processor.state();
    // Byte 1 belongs to no field and stays 0.
    EXPECT_EQ(state.modes[0][10].mid(0, 4), bytes({ 7, 0, 0, 3 }));
    EXPECT_EQ(state.modes[5][1].mid(4, 8), bytes({ 1, 2, 120, 86, 0, 238, 0, 16 }));
    // A whole-block write replaces the block, length included: four bytes now stand where twelve
    // were.
    EXPECT_EQ(state.modes[21][2], bytes({ 9, 8, 7, 6 }));
    EXPECT_EQ(state.modes[1][10], QByteArray(12, '\0'));

    const auto read = exchange(processor, bytes({ 254, 11, 5, 1, 0, 9, 35, 35 }));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(data(read[0]), state.modes[5][1]);
}

TEST(SimProcessor, ChecksPasswordsAndChangesThem)
{
    SimProcessor processor = makeProcessor();
    // The body is role, operation (0 verifies, 1 changes) and digits. The result is false for a
    // refusal as well as for no reply at all.
    const auto ask = [&](QByteArray body) {
        QByteArray request = bytes({ 254, 8, 0 }) + body.left(2);
        // Six bytes up to and including the length, one checksum and the digits: 4 digits give 11,
        // the 12 of a change (old six, then new six) give 19.
        request.append(char(quint8(7 + body.size() - 2)));
        request += body.mid(2);
        request.append(char(checksumOf(request)));
        const auto replies = exchange(processor, request);
        return replies.size() == 1 && quint8(data(replies[0]).at(1)) == 83;
    };
    EXPECT_TRUE(ask(bytes({ 0, 0, 0, 0, 0, 0 }))); // keyboard, verify 0000
    EXPECT_FALSE(ask(bytes({ 0, 0, 1, 2, 3, 4 }))); // wrong
    EXPECT_FALSE(ask(bytes({ 2, 0, 0, 0, 0, 0 }))); // user role wants 6 digits
    EXPECT_TRUE(ask(bytes({ 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6 })));
    EXPECT_TRUE(ask(bytes({ 2, 0, 1, 2, 3, 4, 5, 6 })));
    EXPECT_EQ(processor.state().userPassword, QStringLiteral("123456"));
}

TEST(SimProcessor, SaveModeSendsInterimRepliesBeforeItsAnswer)
{
    SimProcessor processor = makeProcessor();
    auto knobs = processor.knobs();
    knobs.saveStepMs = 1;
    processor.setKnobs(knobs);
    const auto replies = exchange(processor, bytes({ 254, 3, 4, 0, 0, 9, 35, 35 }));
    ASSERT_EQ(replies.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(quint8(data(replies[size_t(i)]).at(0)), 255);
    EXPECT_EQ(quint8(data(replies[3]).at(1)), 83);
    // Saving to mode 4 also makes it the current mode.
    EXPECT_EQ(processor.state().currentMode, 4);
}

TEST(SimProcessor, FaultKnobsDropAndSpoilReplies)
{
    SimProcessor processor = makeProcessor();
    auto knobs = processor.knobs();
    knobs.dropEvery = 2;
    knobs.corruptEvery = 3;
    processor.setKnobs(knobs);
    const QByteArray readMode = bytes({ 254, 9, 35, 35, 35, 9, 35, 35 });
    // Dropped replies still count towards corruptEvery: the third request is the one spoiled,
    // although its reply is only the second to be sent.
    EXPECT_EQ(exchange(processor, readMode).size(), 1u); // 1st answered
    EXPECT_EQ(exchange(processor, readMode).size(), 0u); // 2nd dropped
    const auto third = exchange(processor, readMode); // 3rd spoiled
    ASSERT_EQ(third.size(), 1u);
    // The frame is checked by hand because data would record the bad checksum as a failure.
    EXPECT_NE(checksumOf(third[0].chopped(1)), quint8(third[0].back()));
    // A request with a bad checksum is ignored.
    processor.receiveReport(bytes({ 1, 9, 254, 9, 35, 35, 35, 9, 35, 35, 0 }));
    EXPECT_FALSE(processor.nextReportAt());
}

TEST(SimProcessor, LateAndRandomlyLostReplies)
{
    SimProcessor processor = makeProcessor();
    auto knobs = processor.knobs();
    knobs.lateEvery = 2;
    knobs.lateMs = 400;
    processor.setKnobs(knobs);
    const QByteArray readMode = bytes({ 254, 9, 35, 35, 35, 9, 35, 35 });
    QByteArray request = readMode;
    request.append(char(checksumOf(request)));
    const QByteArray report = bytes({ 1, int(request.size()) }) + request;
    const auto before = SimProcessor::Clock::now();
    processor.receiveReport(report);
    processor.receiveReport(report);
    processor.receiveReport(report);
    // The first reply is ready at once; the second only lateMs after its request, and the
    // third, queued behind it, later still.
    EXPECT_TRUE(processor.takeReport());
    const auto late = processor.nextReportAt();
    ASSERT_TRUE(late);
    EXPECT_GE(*late, before + std::chrono::milliseconds(400));
    // Asking early takes nothing from the queue. This holds only while less than 400 ms have
    // passed since the second request, so a much smaller lateMs could fail on a slow machine.
    EXPECT_FALSE(processor.takeReport());
    // The third reply waits only because of the second and does not count as late.
    EXPECT_EQ(processor.repliesSentLate(), 1);

    // Losing every reply at random loses them all; none is lost at 0 %.
    knobs = {};
    knobs.dropPercent = 100;
    SimProcessor lossy = makeProcessor();
    lossy.setKnobs(knobs);
    EXPECT_TRUE(exchange(lossy, readMode).empty());
    EXPECT_EQ(lossy.repliesLost(), 1);
    knobs.dropPercent = 0;
    lossy.setKnobs(knobs);
    EXPECT_EQ(exchange(lossy, readMode).size(), 1u);
}

TEST(UpdateMode, TakesAPartitionAndChecksItsCrc)
{
    UpdateMode device;
    // Sends a packet in zero-padded 64-byte chunks with no report header and returns byte 5 of the
    // last reply, or -1 if no chunk brought one.
    const auto send = [&](quint8 command, const QByteArray &params) {
        QByteArray packet = UpdateMode::packet(command, params);
        std::optional<QByteArray> reply;
        for (qsizetype at = 0; at < packet.size(); at += 64) {
            QByteArray chunk = packet.mid(at, 64);
            chunk.resize(64, '\0');
            if (auto r = device.receive(chunk))
                reply = r;
        }
        return reply ? int(quint8(reply->at(5))) : -1;
    };
    // Bytes 2 and 3 give the length, 7, and the last two the sum of those before them, low byte
    // first: 0x78 + 0xDA + 7 = 345 = 0x159.
    EXPECT_EQ(UpdateMode::packet(0, {}), bytes({ 0x78, 0xDA, 0x07, 0x00, 0x00, 0x59, 0x01 }));
    EXPECT_EQ(send(0, {}), 1);
    QByteArray ident("MZ350-X");
    ident.resize(32, '\0');
    EXPECT_EQ(send(175, ident), 0);

    const QByteArray partition(20, 'a');
    const quint32 crc = UpdateMode::crc32(partition);
    // Three little-endian words at 0, 4 and 8 (0x1000, the length 20, the CRC) and one byte at 12.
    QByteArray info(13, '\0');
    qToLittleEndian<quint32>(0x1000, info.data());
    qToLittleEndian<quint32>(20, info.data() + 4);
    qToLittleEndian<quint32>(crc, info.data() + 8);
    info[12] = char(0xff);
    EXPECT_EQ(send(164, info), 0);
    // The fill brings the data to 32 bytes. The CRC was taken over the 20 bytes announced in info,
    // so the fill must stay out of the check.
    EXPECT_EQ(send(163, partition + QByteArray(12, char(0xff))), 0);
    EXPECT_EQ(send(162, {}), 0);
    EXPECT_EQ(send(161, {}), 0);
    EXPECT_TRUE(device.updateFinished());

    // A spoiled partition fails its check and the update.
    qToLittleEndian<quint32>(crc ^ 1u, info.data() + 8);
    EXPECT_EQ(send(164, info), 0);
    // The data itself is still accepted, since the mismatch shows only when 162 checks the
    // partition; 161 then reports the failure too.
    EXPECT_EQ(send(163, partition + QByteArray(12, char(0xff))), 0);
    EXPECT_EQ(send(162, {}), 1);
    EXPECT_EQ(send(161, {}), 1);
}

// WriteSpeakerName carries fixed bytes before the ten name bytes; only the name is kept, and
// ReadSpeakerNames gives it back in the slot's place (or no names at all when the knob says so).
TEST(SimProcessor, KeepsSpeakerNamesAndCanNameNone)
{
    SimProcessor processor = makeProcessor();
    // Slot 2 lands in speakerNames[1], so slots count from one. The explicit size 10 keeps the two
    // closing zeros, which would be lost if the length were found by the first zero.
    exchange(processor, bytes({ 254, 15, 2, 35, 35, 19, 35, 35 }) + QByteArray("Sub-Left\0\0", 10));
    EXPECT_EQ(processor.state().speakerNames[1], QByteArray("Sub-Left\0\0", 10));

    const QByteArray readNames = bytes({ 254, 14, 0, 0, 0, 9, 35, 35 });
    const auto named = exchange(processor, readNames);
    ASSERT_EQ(named.size(), 1u);
    ASSERT_EQ(data(named[0]).size(), 10 * ProcessorState::kNameBytes);
    EXPECT_EQ(data(named[0]).mid(10, 10), QByteArray("Sub-Left\0\0", 10));

    SimKnobs knobs;
    knobs.noSpeakerNames = true;
    processor.setKnobs(knobs);
    const auto none = exchange(processor, readNames);
    ASSERT_EQ(none.size(), 1u);
    // An empty answer is still an answer: a frame arrives, with no data between its head and its
    // checksum.
    EXPECT_TRUE(data(none[0]).isEmpty());
}
