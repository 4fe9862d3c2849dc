/*
 * Checks request frames byte for byte, and the commands built on them by their results, the frames
 * sent and the number of attempts. The frame tests need no link: they append the engine's checksum
 * with wire() and compare hex text. The command tests send through a RequestEngine to a scripted
 * processor set up by CommandLink, or to a scripted transport, and block on the coroutine with
 * QCoro::waitFor. A command ends in one of three ways, which the tests keep apart: a value, a
 * failure value without an error, or an error text.
 */
#include "device/commands/commandframes.h"
#include "device/commands/devicecommands.h"
#include "device/protocol/bytecodec.h"
#include "device/protocol/deviceframe.h"
#include "device/protocol/reportio.h"
#include "model/params/paramschema.h"
#include "tests/support/enginefixture.h"
#include "tests/support/scriptedio.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace device;
using namespace devicetest;

namespace {

// Byte count of a parameter block (11: a speaker preset) as the processor sends it.
int blockSize(int block)
{
    // Block 11 has a schema of its own. Any other number indexes treeSchema() directly, so it has
    // to be a valid index there.
    return int(block == 11 ? model::speakerPresetSchema().blockSize
                           : model::treeSchema()[size_t(block)].blockSize);
}

// The frame as it goes on the wire: request bytes plus the engine's checksum.
QByteArray wire(const QByteArray &send)
{
    return DeviceFrame(send).serialize();
}

QString hex(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

} // namespace

TEST(CommandFrames, EveryCommandHasItsBytes)
{
    const FieldWrite systemMode { QStringLiteral("system.mode"), 10, 4, FieldWrite::wordValue(3) };
    struct Case
    {
        const char *name;
        QByteArray send;
        QString wire;
    };
    // The last byte of each line is the low byte of the sum of all bytes before it. For
    // system.mode = 3 to mode 0 that is 254 + 0 + 0 + 10 + 4 + 9 + 0 + 3 = 280, and 280 - 256 =
    // 24, or 18 in hex. In that frame byte 2 is the mode, bytes 3 and 4 are the field's menu and
    // index, and byte 5 is the length.
    const Case cases[] = {
        { "ReadCurrentMode", CommandFrames::readCurrentMode(),
            QStringLiteral("FE 09 23 23 23 09 23 23 BF") },
        { "WriteParameter system.mode = 3 to mode 0", CommandFrames::writeParameter(0, systemMode),
            QStringLiteral("FE 00 00 0A 04 09 00 03 18") },
        { "ReadSlotBlock slot 3 block 11", CommandFrames::readSlotBlock(3, 11),
            QStringLiteral("FE 01 03 0B 00 09 23 23 5C") },
        { "SaveMode 5", CommandFrames::saveMode(5), QStringLiteral("FE 03 05 00 00 09 23 23 55") },
        { "ReadModeBlock mode 2 block 7", CommandFrames::readModeBlock(2, 7),
            QStringLiteral("FE 0B 02 07 00 09 23 23 61") },
        { "ReadSpeakerNames", CommandFrames::readSpeakerNames(),
            QStringLiteral("FE 0E 00 00 00 09 23 23 5B") },
        { "StoreSpeakerPreset 10", CommandFrames::storeSpeakerPreset(10),
            QStringLiteral("FE 10 0A 00 00 09 23 23 67") },
        { "WriteSpeakerName 2 \"Hall-A\"",
            CommandFrames::writeSpeakerName(2, QStringLiteral("Hall-A")),
            QStringLiteral("FE 0F 02 23 23 13 23 23 48 61 6C 6C 2D 41 00 00 00 00 9D") },
        { "Identify \"mz\"", CommandFrames::identify(QStringLiteral("mz")),
            QStringLiteral("FE FA 23 23 23 09 6D 7A 51 A2") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(wire(c.send)), c.wire) << c.name;
    // The keep-alive is the single byte 255 and travels without a checksum.
    EXPECT_EQ(DeviceFrame(CommandFrames::keepAlive(), false).serialize(), bytes({ 255 }));
}

// Byte 5 holds the frame's length, but what it counts differs. A password frame already ends in
// its own checksum: 6 header bytes, 4 digits and 1 checksum give 11, equal to the built size. The
// block and name writes count the checksum that the engine will append, so 6 + 130 bytes are
// announced as 137. For 250 block bytes the total is 257, which wraps to 1 in a single byte.
TEST(CommandFrames, LengthBytes)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> send;
        int length;
        int size;
    };
    const Case cases[] = {
        { "verify four digits", CommandFrames::verifyPassword(0, QStringLiteral("1234")), 11, 11 },
        { "verify six digits", CommandFrames::verifyPassword(2, QStringLiteral("000000")), 13, 13 },
        { "change four to four",
            CommandFrames::changePassword(0, QStringLiteral("1234"), QStringLiteral("9876")), 15,
            15 },
        { "change four to six",
            CommandFrames::changePassword(2, QStringLiteral("1234"), QStringLiteral("987654")), 17,
            17 },
        { "write block of 130", CommandFrames::writeModeBlock(1, 3, QByteArray(130, char(7))), 137,
            136 },
        { "write block of 250", CommandFrames::writeModeBlock(1, 3, QByteArray(250, char(7))), 1,
            256 },
        { "write speaker name", CommandFrames::writeSpeakerName(1, QStringLiteral("A")), 19, 18 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.send.has_value());
        EXPECT_EQ(quint8(c.send->at(5)), c.length);
        EXPECT_EQ(c.send->size(), c.size);
    }
}

TEST(CommandFrames, PasswordDigitsAndOwnChecksum)
{
    // The optional is dereferenced without a test, which is fine for input made of plain digits.
    // The frame's own last byte is the low byte of 254 + 8 + 0 + 2 + 0 + 11 + 9 + 7 + 3 + 1 = 295,
    // that is 39 or 27 in hex.
    const QByteArray verify = *CommandFrames::verifyPassword(2, QStringLiteral("9731"));
    EXPECT_EQ(hex(verify), QStringLiteral("FE 08 00 02 00 0B 09 07 03 01 27"));
    // The engine's checksum follows as one more byte over everything before it.
    const QByteArray sent = wire(verify);
    EXPECT_EQ(sent.size(), 12);
    EXPECT_EQ(quint8(sent.back()), frameChecksum(verify));

    const QByteArray change
        = *CommandFrames::changePassword(0, QStringLiteral("12"), QStringLiteral("345"));
    // Byte 4 is 1 here, where the verify frame has 0. The length is 6 + 2 + 3 + 1 = 12, and the
    // old digits run straight into the new ones with no separator.
    EXPECT_EQ(hex(change.mid(4, 7)), QStringLiteral("01 0C 01 02 03 04 05"));

    // The third entry consists of full-width digits, which Unicode also classes as digits. It must
    // be refused like a letter, a space or a sign, so a Unicode-aware digit test would not be
    // strict enough.
    for (const char *bad : { "12a4", "12 4", "１２", "-1" })
        EXPECT_FALSE(CommandFrames::verifyPassword(0, QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(CommandFrames::changePassword(0, QStringLiteral("1234"), QStringLiteral("x")));
    // With 300 digits the frame would be 307 bytes long, more than the length byte can express.
    EXPECT_FALSE(CommandFrames::verifyPassword(0, QString(300, QLatin1Char('1'))));
}

TEST(FieldWrite, ValueBytesByKind)
{
    struct Case
    {
        const char *name;
        QByteArray value;
        QByteArray expected;
    };
    // Words are two base-250 digits, high one first: 30100 = 120 * 250 + 100. The gain is sent
    // with 250 added, which keeps negative values representable: -12 becomes 238, or bytes 0 and
    // 238, and 60 becomes 310, or bytes 1 and 60. A level puts its phase in the first byte and its
    // number in the second.
    const Case cases[] = {
        { "word 3", FieldWrite::wordValue(3), bytes({ 0, 3 }) },
        { "word 30100", FieldWrite::wordValue(30100), bytes({ 120, 100 }) },
        { "level phase 1 num 80", FieldWrite::levelValue(80, 1), bytes({ 1, 80 }) },
        { "level phase 0 num 80", FieldWrite::levelValue(80, 0), bytes({ 0, 80 }) },
        // type PEQ, sq code 5, frequency code 120, gain -12 (w(238)), Q code 40
        { "eq band", FieldWrite::eqBandValue(0, 5, 120, false, -12, 40),
            bytes({ 0, 5, 0, 120, 0, 238, 0, 40 }) },
        // Bypassed: frequency code plus 30000 (w(30120) = 120, 120).
        { "eq band bypassed", FieldWrite::eqBandValue(2, 5, 120, true, 60, 40),
            bytes({ 2, 5, 120, 120, 1, 60, 0, 40 }) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(c.value), hex(c.expected)) << c.name;

    const FieldWrite band { QStringLiteral("music.eq.3"), 0, 9,
        FieldWrite::eqBandValue(0, 5, 120, false, -12, 40) };
    const QByteArray frame = CommandFrames::writeParameter(1, band);
    // A band value has 8 bytes instead of a word's 2, so the length follows the value: 6 + 8 + 1
    // for the checksum makes 15.
    EXPECT_EQ(quint8(frame.at(5)), 15);
    EXPECT_EQ(wire(frame).size(), 15);
}

TEST(DeviceCommands, SpeakerNamesAreTenByteTrimmedPieces)
{
    QByteArray data;
    for (int i = 0; i < 10; ++i) {
        QByteArray name = QStringLiteral(" Spk-%1").arg(i).toUtf8();
        name.resize(10, ' ');
        data += name;
    }
    // Offset 20 is the start of the third name, " Spk-2", so the zero lands after " Sp". The text
    // has to end there and lose its leading space, giving "Sp".
    data[20 + 3] = '\0'; // a name padded with zero bytes
    data += char(0x42); // the reply's checksum byte
    const QStringList names = DeviceCommands::speakerNamesFromReply(data);
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names.front(), QStringLiteral("Spk-0"));
    EXPECT_EQ(names.at(2), QStringLiteral("Sp"));
    EXPECT_EQ(names.back(), QStringLiteral("Spk-9"));
    // A reply too short for the ten names gives an empty list instead of a partial one.
    EXPECT_EQ(DeviceCommands::speakerNamesFromReply(bytes({ 65, 66 })), QStringList());
}

// A processor that answers each command the way the real one does, as far as the program
// reads the answers.
class CommandLink : public ::testing::Test
{
protected:
    CommandLink()
    {
        link.processor.setResponder([this](const QByteArray &frame) {
            // unanswered and spoilNext are changed by fault() under this same mutex, so a frame
            // being answered sees either the old pair or the new one.
            const std::lock_guard lock(mutex);
            const quint8 code = quint8(frame.at(1));
            if (unanswered > 0) {
                --unanswered;
                // A nullopt item stands for a read that comes back empty. Lost replies are used up
                // before a spoiled one is produced.
                return std::vector<FakeProcessor::ReadItem> { std::nullopt };
            }
            if (spoilNext) {
                spoilNext = false;
                QByteArray reply = FakeProcessor::replyFrame(bytes({ code, 0 }));
                // Flipping one bit of the last byte leaves the data intact and makes only the
                // checksum wrong.
                reply[reply.size() - 1] = char(quint8(reply.back()) ^ 1);
                return std::vector<FakeProcessor::ReadItem> { makeReport(reply) };
            }
            switch (code) {
            case CommandFrames::ReadCurrentMode:
                return FakeProcessor::replyReports(bytes({ 9, 17, 0 }));
            // The length byte counts 6 header bytes and the frame's own checksum besides the
            // digits, hence the 7. A verify frame of length 11 gives 4 digits; a change frame of
            // length 15 gives 8, the old ones first, which is why a prefix match serves both.
            case CommandFrames::PasswordCommand: {
                // The current password is "2468" for either role (digits from offset 6).
                const bool ok
                    = frame.mid(6, quint8(frame.at(5)) - 7).startsWith(bytes({ 2, 4, 6, 8 }));
                // The second byte decides: the commands take 83 as accepted and 70 as refused.
                return FakeProcessor::replyReports(bytes({ 8, ok ? 83 : 70 }));
            }
            case CommandFrames::SaveMode: {
                std::vector<FakeProcessor::ReadItem> items;
                for (const auto &step : saveScript)
                    items.push_back(step);
                return items;
            }
            case CommandFrames::ReadSpeakerNames: {
                QByteArray names;
                for (int i = 1; i <= 10; ++i) {
                    QByteArray name = QStringLiteral("Slot %1").arg(i).toUtf8();
                    name.resize(10, '\0');
                    names += name;
                }
                return FakeProcessor::replyReports(names);
            }
            // The reply is filled with the requested block number, so a test can tell from the
            // content which block was asked for.
            case CommandFrames::ReadModeBlock:
            case CommandFrames::ReadSlotBlock:
                return FakeProcessor::replyReports(
                    QByteArray(blockSize(quint8(frame.at(3))), char(frame.at(3))));
            default:
                return FakeProcessor::replyReports(bytes({ code, 0 }));
            }
        });
    }

    Link link;
    std::mutex mutex;
    // What the reads yield, in order, after a SaveMode request. It stays empty unless a test fills
    // it before sending.
    std::vector<FakeProcessor::ReadItem> saveScript;
    // Requests still to leave unanswered, and whether the next reply has a bad checksum.
    int unanswered = 0;
    bool spoilNext = false;

    void fault(int lostReplies, bool badChecksum)
    {
        const std::lock_guard lock(mutex);
        unanswered = lostReplies;
        spoilNext = badChecksum;
    }
};

// "ok" for an answer, "nothing" for the failure value, else the error text.
template<typename T> QString outcome(const Result<T> &result)
{
    // An error comes first, because value() is meaningful only for a successful result.
    if (!result)
        return result.error();
    // The branches are chosen at compile time because QStringList has no conversion to bool. The
    // last one handles optionals, where the test asks whether a value is present.
    if constexpr (std::is_same_v<T, bool>)
        return result.value() ? QStringLiteral("ok") : QStringLiteral("nothing");
    else if constexpr (std::is_same_v<T, QStringList>)
        return result.value().isEmpty() ? QStringLiteral("nothing") : QStringLiteral("ok");
    else
        return result.value() ? QStringLiteral("ok") : QStringLiteral("nothing");
}

TEST_F(CommandLink, ReadsAndBlockWritesAreSentAgainWhenTheirReplyIsLost)
{
    using Command = std::function<QString(RequestEngine *)>;
    struct Case
    {
        const char *name;
        Command command;
        // Also true for WriteModeBlock: writing the same whole block twice has the same effect as
        // once, and it is expected to be repeated like a read.
        bool isRead;
    };
    const Case cases[] = {
        { "ReadCurrentMode",
            [](RequestEngine *e) {
                return outcome(QCoro::waitFor(DeviceCommands::readCurrentMode(e)));
            },
            true },
        { "ReadModeBlock",
            [](RequestEngine *e) {
                return outcome(QCoro::waitFor(DeviceCommands::readModeBlock(e, 1, 2)));
            },
            true },
        { "ReadSlotBlock",
            [](RequestEngine *e) {
                return outcome(QCoro::waitFor(DeviceCommands::readSpeakerPreset(e, 3)));
            },
            true },
        { "ReadSpeakerNames",
            [](RequestEngine *e) {
                return outcome(QCoro::waitFor(DeviceCommands::readSpeakerNames(e)));
            },
            true },
        { "WriteModeBlock",
            [](RequestEngine *e) {
                return outcome(
                    QCoro::waitFor(DeviceCommands::writeModeBlock(e, 1, 2, QByteArray(20, '\1'))));
            },
            true },
        { "WriteParameter",
            [](RequestEngine *e) {
                return outcome(QCoro::waitFor(DeviceCommands::writeParameter(
                    e, 1, { QStringLiteral("music.volume"), 0, 1, FieldWrite::wordValue(3) })));
            },
            false },
        { "WriteSpeakerName",
            [](RequestEngine *e) {
                return outcome(
                    QCoro::waitFor(DeviceCommands::writeSpeakerName(e, 2, QStringLiteral("Hall"))));
            },
            false },
    };
    const QString noReply = QStringLiteral("bytes is null");
    struct Fault
    {
        int lost;
        bool badChecksum;
        QString read; // outcome of a read or block write
        int readFrames; // frames it sends
    };
    // Three attempts is the limit. One lost reply costs 2 frames and two cost 3; with three lost
    // the third attempt fails and no fourth frame follows.
    const Fault faults[] = {
        { 1, false, QStringLiteral("ok"), 2 },
        { 2, false, QStringLiteral("ok"), 3 },
        // A third time-out in a row ends it with the time-out's own outcome.
        { 3, false, noReply, 3 },
        // A reply that came back spoiled is asked again too.
        { 0, true, QStringLiteral("ok"), 2 },
    };
    for (const Case &c : cases) {
        for (const Fault &f : faults) {
            SCOPED_TRACE(std::string(c.name) + ", lost " + std::to_string(f.lost)
                + (f.badChecksum ? ", bad checksum" : ""));
            fault(f.lost, f.badChecksum);
            // The processor's record grows over the whole loop, so the frames of this command are
            // counted from here.
            const size_t before = link.processor.frames().size();
            const QString result = c.command(&link.engine);
            const std::vector<QByteArray> frames = link.processor.frames();
            if (c.isRead) {
                EXPECT_EQ(result, f.read);
                ASSERT_EQ(frames.size() - before, size_t(f.readFrames));
                // A repeat has to be the same request byte for byte.
                EXPECT_EQ(frames.back(), frames[before]);
            } else {
                // Single-parameter and name writes are never repeated here.
                EXPECT_EQ(result, f.badChecksum ? QStringLiteral("checksum error") : noReply);
                EXPECT_EQ(frames.size() - before, 1u);
                // A single send uses up only one lost reply, so with two or three scripted the
                // rest must be cleared.
                fault(0, false);
            }
        }
    }
}

TEST_F(CommandLink, ReadCurrentModeStoresTheMode)
{
    const Result<std::optional<int>> mode
        = QCoro::waitFor(DeviceCommands::readCurrentMode(&link.engine));
    ASSERT_TRUE(mode.isOk());
    EXPECT_EQ(mode.value(), 17);
    // The scripted reply is 9, 17, 0. Its second byte is the mode, and the command both returns it
    // and records it in the engine.
    EXPECT_EQ(link.engine.deviceMode(), 17);
}

TEST_F(CommandLink, PasswordsAreCheckedByTheReply)
{
    struct Case
    {
        QString password;
        bool accepted;
    };
    const Case cases[] = { { QStringLiteral("2468"), true }, { QStringLiteral("2469"), false },
        { QStringLiteral("24a8"), false } };
    for (const Case &c : cases) {
        const Result<bool> verified
            = QCoro::waitFor(DeviceCommands::verifyPassword(&link.engine, 0, c.password));
        // A refused password is a successful exchange with the value false, not an error. The
        // password with a letter ends the same way without touching the link, which the frame
        // count below confirms.
        ASSERT_TRUE(verified.isOk());
        EXPECT_EQ(verified.value(), c.accepted) << c.password.toStdString();
    }
    // Invalid digits are never sent.
    EXPECT_EQ(link.processor.frames().size(), 2u);
    const Result<bool> changed = QCoro::waitFor(DeviceCommands::changePassword(
        &link.engine, 2, QStringLiteral("2468"), QStringLiteral("1357")));
    ASSERT_TRUE(changed.isOk());
    EXPECT_TRUE(changed.value());
    // The length shows that both passwords went out in one frame: 6 + 4 + 4 + 1 = 15.
    EXPECT_EQ(quint8(link.processor.frames().back().at(5)), 15);
}

TEST_F(CommandLink, SpeakerNamesAndBlocks)
{
    const Result<QStringList> names
        = QCoro::waitFor(DeviceCommands::readSpeakerNames(&link.engine));
    ASSERT_TRUE(names.isOk());
    ASSERT_EQ(names.value().size(), 10);
    EXPECT_EQ(names.value().front(), QStringLiteral("Slot 1"));
    EXPECT_EQ(names.value().back(), QStringLiteral("Slot 10"));

    const DeviceCommands::Payload block
        = QCoro::waitFor(DeviceCommands::readModeBlock(&link.engine, 4, 6));
    ASSERT_TRUE(block.isOk());
    ASSERT_TRUE(block.value().has_value());
    // The 82 bytes of the center block, then the reply's checksum byte.
    EXPECT_EQ(block.value()->size(), 83);
    // The fill value 6 proves that the block number, and not the mode 4, selected the data.
    EXPECT_EQ(block.value()->first(82), QByteArray(82, char(6)));

    const DeviceCommands::Payload preset
        = QCoro::waitFor(DeviceCommands::readSpeakerPreset(&link.engine, 3));
    ASSERT_TRUE(preset.isOk());
    EXPECT_EQ(preset.value()->first(84), QByteArray(84, char(11)));
    // Reading a speaker preset is a slot read: byte 2 is the slot, 3, and byte 3 is the fixed
    // block number 11.
    EXPECT_EQ(hex(link.processor.frames().back().first(5)), QStringLiteral("FE 01 03 0B 00"));

    ASSERT_TRUE(
        QCoro::waitFor(DeviceCommands::writeSpeakerName(&link.engine, 3, QStringLiteral("Hall")))
            .value());
    ASSERT_TRUE(
        QCoro::waitFor(DeviceCommands::storeSpeakerPreset(&link.engine, 3)).value().has_value());
}

TEST_F(CommandLink, WriteModeBlockOf130BytesGoesOutAsThreeReports)
{
    const DeviceCommands::Payload written = QCoro::waitFor(
        DeviceCommands::writeModeBlock(&link.engine, 1, 3, QByteArray(130, char(5))));
    ASSERT_TRUE(written.isOk());
    const std::vector<QByteArray> reports = link.processor.reports();
    ASSERT_EQ(reports.size(), 3u);
    // Byte 1 of a report is the number of frame bytes it carries, at most 60 here, so 137 bytes
    // split into 60 + 60 + 17.
    EXPECT_EQ(quint8(reports[0].at(1)), 60);
    EXPECT_EQ(quint8(reports[1].at(1)), 60);
    // 6 header bytes, 130 block bytes and the checksum: 137 bytes, the length byte says so.
    EXPECT_EQ(quint8(reports[2].at(1)), 17);
    // The frame begins at offset 2 of the first report, after the report's two leading bytes, and
    // its length is at offset 5 of the frame.
    EXPECT_EQ(quint8(reports[0].at(2 + 5)), 137);
}

TEST_F(CommandLink, SaveModeReadsThroughInterimReplies)
{
    const QByteArray interim = makeReport(FakeProcessor::replyFrame(bytes({ 255, 0 })));
    // Two empty reads and two interim replies, whose first data byte is 255, come before the real
    // answer, which starts with the command's own code 3. Neither kind may end the wait.
    saveScript = { std::nullopt, interim, std::nullopt, interim,
        makeReport(FakeProcessor::replyFrame(bytes({ 3, 0 }))) };
    const Result<bool> saved = QCoro::waitFor(DeviceCommands::saveMode(&link.engine, 4));
    ASSERT_TRUE(saved.isOk()) << saved.error().toStdString();
    EXPECT_TRUE(saved.value());
    // Each empty read was answered with a keep-alive.
    EXPECT_EQ(link.processor.trafficLog(), QStringLiteral("R3 K K"));
    // The long-operation flag must drop with the reply, or the engine would go on reporting a save
    // in progress.
    EXPECT_FALSE(link.engine.longOperation());
}

TEST_F(CommandLink, SaveModeWithHeartbeatSuspendedFailsOnAnEmptyRead)
{
    saveScript = { std::nullopt, makeReport(FakeProcessor::replyFrame(bytes({ 3, 0 }))) };
    // The named object keeps the suspension alive until the test ends. With it in force an empty
    // read isn't bridged by a keep-alive, so the save fails at once and the good reply scripted
    // behind it is not used.
    const HeartbeatSuspension suspension = link.engine.suspendHeartbeat();
    const Result<bool> saved = QCoro::waitFor(DeviceCommands::saveMode(&link.engine, 4));
    ASSERT_FALSE(saved.isOk());
    EXPECT_EQ(saved.error(), QStringLiteral("bytes is null"));
}

TEST(DeviceCommands, ATransportTimeOutIsAskedAgainOtherReadFailuresAreNot)
{
    // A network read that times out fails with the host's error rather than coming back empty.
    const QString timedOut = QStringLiteral("Other(\"Resource temporarily unavailable\")");
    const QString refused = QStringLiteral("Disconnected");
    const Result<QByteArray> answer
        = Result<QByteArray>::ok(makeReport(FakeProcessor::replyFrame(bytes({ 9, 4, 0 }))));
    const Result<QByteArray> timeout = Result<QByteArray>::fail(timedOut);
    using Reads = std::vector<Result<QByteArray>>;
    struct Case
    {
        const char *name;
        std::vector<Reads> answers; // what the reads yield after each request
        QString outcome;
        size_t writes;
    };
    const Reads lost { timeout };
    const Reads answered { answer };
    const Reads broken { Result<QByteArray>::fail(refused) };
    // A time-out is retried up to three sends, so the answer scripted fourth is not reached. Any
    // other read error ends the command after one send, even though an answer is ready for a
    // second.
    const Case cases[] = {
        { "one time-out", { lost, answered }, QStringLiteral("4"), 2 },
        { "three time-outs", { lost, lost, lost, answered }, timedOut, 3 },
        { "another failure", { broken, answered }, refused, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto io = std::make_shared<ScriptedIo>();
        // The transport names the error text that means a time-out, which is how the engine can
        // tell it from another failed read.
        io->timeoutError = timedOut;
        io->answers.assign(c.answers.begin(), c.answers.end());
        RequestEngine engine(quietTiming());
        ASSERT_TRUE(QCoro::waitFor(engine.selectDeviceIo(io)));
        const Result<std::optional<int>> mode
            = QCoro::waitFor(DeviceCommands::readCurrentMode(&engine));
        // The reply 9, 4, 0 yields mode 4. A successful result without a mode would show as -1 and
        // match no case.
        EXPECT_EQ(mode ? QString::number(mode.value().value_or(-1)) : mode.error(), c.outcome);
        EXPECT_EQ(io->writes.size(), c.writes);
    }
}

// Without a link a command completes at once with ok and its failure value: no mode, an empty
// list, false or no payload. Callers must therefore look at the value as well as at isOk(). The
// password here is well formed, so its refusal comes from the missing link and not from the
// digits.
TEST(DeviceCommandsNoLink, FailureValues)
{
    RequestEngine engine(quietTiming());
    const auto mode = QCoro::waitFor(DeviceCommands::readCurrentMode(&engine));
    ASSERT_TRUE(mode.isOk());
    EXPECT_FALSE(mode.value().has_value());
    const auto names = QCoro::waitFor(DeviceCommands::readSpeakerNames(&engine));
    ASSERT_TRUE(names.isOk());
    EXPECT_TRUE(names.value().isEmpty());
    const auto saved = QCoro::waitFor(DeviceCommands::saveMode(&engine, 1));
    ASSERT_TRUE(saved.isOk());
    EXPECT_FALSE(saved.value());
    const auto password
        = QCoro::waitFor(DeviceCommands::verifyPassword(&engine, 0, QStringLiteral("1234")));
    ASSERT_TRUE(password.isOk());
    EXPECT_FALSE(password.value());
    const auto block = QCoro::waitFor(DeviceCommands::readModeBlock(&engine, 1, 1));
    ASSERT_TRUE(block.isOk());
    EXPECT_FALSE(block.value().has_value());
}
