/*
 * Runs a device service against a scripted processor and compares the frames that go out, by
 * number, order and content, with the trees, signals and results the service shows. A responder
 * turns a written frame into reply reports, and a test swaps it to spoil a checksum, keep written
 * blocks or lose a write. The session connects first, makes the service second and sets its frame
 * mark last, so a test counts its own traffic. The helpers read one frame layout: command code in
 * byte 1, mode or slot in byte 2, block in byte 3, index in byte 4, payload from byte 6. Tests
 * about trees, preset files and local checks pass null for the link parts they do without.
 */
#include "device/commands/commandframes.h"
#include "device/connection/deviceconnection.h"
#include "device/session/deviceservice.h"
#include "device/session/passwordform.h"
#include "model/eq/eqtables.h"
#include "model/params/blockcodec.h"
#include "model/presets/profilecontainer.h"
#include "sim/modeldefaults.h"
#include "tests/support/enginefixture.h"
#include "tests/support/memoryfileaccess.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

using namespace device;
using namespace devicetest;
using namespace sessiontest;

namespace {

// The code goes out as the first byte of a two-byte reply; processorReply falls back on this for
// commands that read nothing back.
QByteArray status(int code)
{
    return bytes({ code, 83 });
}

// Answers like a processor: Identify with its model text, block reads with a block whose first
// byte tells the mode and block apart, everything else with a status reply.
std::vector<FakeProcessor::ReadItem> processorReply(const QByteArray &frame)
{
    // The bytes of a QByteArray are plain chars, which may be signed, so the cast keeps codes and
    // numbers of 128 and more from turning negative.
    const int code = quint8(frame.at(1));
    if (code == CommandFrames::Identify)
        return FakeProcessor::replyReports(QByteArray("MZ-350"));
    // The second byte is the mode number: the synchronisation test expects currentMode() to be 3
    // after this reply.
    if (code == CommandFrames::ReadCurrentMode)
        return FakeProcessor::replyReports(bytes({ 9, 3 }));
    // The block number in byte 3 picks the section of a freshly made default tree. The mode byte
    // plays no part, so a read of block 5 gives the same defaults for mode 3 and mode 14, and
    // nothing written earlier shows up in it.
    if (code == CommandFrames::ReadModeBlock) {
        const auto tree = model::createParameterTree();
        const model::Bytes block = model::encodeFields(tree.root().at(quint8(frame.at(3))));
        return FakeProcessor::replyReports(
            QByteArray(reinterpret_cast<const char *>(block.data()), qsizetype(block.size())));
    }
    return FakeProcessor::replyReports(status(code));
}

// The reply reports with the checksum spoiled.
std::vector<FakeProcessor::ReadItem> corrupted(std::vector<FakeProcessor::ReadItem> reports)
{
    // The last report must exist and hold at least one byte. Flipping the lowest bit changes that
    // byte whatever its value (0x53 becomes 0x52), so the spoilt reply cannot match by chance.
    QByteArray &last = *reports.back();
    last[last.size() - 1] = char(quint8(last.back()) ^ 0x01);
    return reports;
}

// A service on a scripted processor: the Link's engine and io, a connection selected on that
// io, and files in memory. The service is made after the connection, so no synchronisation
// runs unless a test starts one.
struct Session
{
    // The responder is moved into the link, so state a test wants to look at afterwards has to sit
    // behind a shared pointer. Both flags, connected and settled, are to be asserted before a test
    // trusts the frame counts.
    explicit Session(FakeProcessor::Responder responder = processorReply)
        : link(quietTiming(), std::move(responder))
    {
        // The connection has to be up before the service exists; a service that sees a connection
        // being established starts to synchronise, and its reads would mix with the frames under
        // test.
        connected = QCoro::waitFor(connection.connectTo(link.io)).isOk();
        service = std::make_unique<DeviceService>(&link.bridge, &link.engine, &connection, &files);
        // The service selects the sing tree as it starts; on a live link that writes two flags.
        settled = waitUntil(
            [this] { return link.engine.pendingWriteCount() == 0 && link.engine.isIdle(); });
        // The mark is taken after the queue has drained. Taken earlier, it would let the two
        // start-up flag writes into frames() and shift each index the tests use.
        startFrame = link.processor.frames().size();
    }

    // Frames written since construction (after the Identify probe).
    std::vector<QByteArray> frames() const
    {
        // The list is copied first so that both iterators belong to one snapshot, even if another
        // frame arrives meanwhile. Tests move startFrame forward to drop the traffic of their own
        // preparation.
        const auto all = link.processor.frames();
        return { all.begin() + qsizetype(startFrame), all.end() };
    }

    // The order of these members matters: the connection is built from the link's bridge and
    // engine, and the service from all three above it. Destruction runs the other way, so the
    // service goes first, while everything it points to is still alive.
    Link link;
    DeviceConnection connection { &link.bridge, &link.engine };
    MemoryFileAccess files;
    std::unique_ptr<DeviceService> service;
    bool connected = false;
    // Stays false when the start-up writes did not drain within the wait, in which case startFrame
    // may lie too early.
    bool settled = false;
    std::size_t startFrame = 0;
};

// Command code, mode, block and index of a frame, e.g. "0 3 10 30".
QString head(const QByteArray &frame)
{
    // Byte 0 and everything from byte 5 on are left out, so two frames with the same target but
    // different values have the same head; writtenValue covers the value.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(quint8(frame.at(1)))
        .arg(quint8(frame.at(2)))
        .arg(quint8(frame.at(3)))
        .arg(quint8(frame.at(4)));
}

// The word value of a WriteParameter frame.
int writtenValue(const QByteArray &frame)
{
    // A word travels as two digits to the base 250, the high one first: 5430 is sent as 21 and
    // 180, since 21 × 250 + 180 = 5430. Values below 250 have a high byte of 0. The frame must
    // have at least eight bytes.
    return quint8(frame.at(6)) * 250 + quint8(frame.at(7));
}

// Encodes the tree from its root, so that two trees can be compared by the values they hold and
// not by the identity of their fields.
model::Bytes treeBytes(const model::ParameterTree &tree)
{
    return model::encodeFields(tree.root());
}

// The constructor copies the bytes, so the result stays valid after the model's buffer is gone.
QByteArray toQ(const model::Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

} // namespace

TEST(DeviceService, ModeNumbersUseTheOffsetEleven)
{
    // Each row is a mode, its sing number and its dance number. Modes from 11 up are the dance
    // partners of those from 0 up: 14 gives sing 14 - 11 = 3 and stays 14 for dance, while 3 stays
    // 3 and gives 3 + 11 = 14. Modes 10 and 11 sit on either side of the border, where an
    // off-by-one would show.
    const int cases[][3] = { { 0, 0, 11 }, { 3, 3, 14 }, { 9, 9, 20 }, { 10, 10, 21 },
        { 11, 0, 11 }, { 14, 3, 14 }, { 21, 10, 21 } };
    for (const auto &c : cases) {
        EXPECT_EQ(ModeOperations::singModeNumOf(c[0]), c[1]) << "mode " << c[0];
        EXPECT_EQ(ModeOperations::danceModeNumOf(c[0]), c[2]) << "mode " << c[0];
    }
}

TEST(DeviceService, DanceTreeSharesPlainFieldsAndWholeSectionsOnly)
{
    // The trees are built without a bridge, engine, connection or file access, so null will do for
    // all four here.
    DeviceService service(nullptr, nullptr, nullptr, nullptr);
    struct Case
    {
        const char *path;
        bool shared;
    };
    // The field name alone does not decide: hpfFreq is shared in mic1 but not in music. In music
    // and lr plain fields are shared while the filters and bands listed here are separate, and
    // lr.mscVol is separate too although it is no filter.
    const Case cases[] = {
        { "system.autoLock", true },
        { "system.singMode", true },
        { "music.maxVol", true },
        { "music.input", true },
        { "lr.lchDelay", true },
        { "lr.compThrsh", true },
        { "mic1.eq.3", true },
        { "mic1.hpfFreq", true },
        { "effect.revEq.0", true },
        { "rec2.mscLVol", true },
        { "music.eq.3", false },
        { "music.hpfFreq", false },
        { "music.lpfFreq", false },
        { "lr.hpfSlope", false },
        { "lr.mscVol", false },
        { "subwoofer.lpfSlope", false },
        { "surround.eq.0", false },
        { "center.micVol", false },
    };
    // The first round looks at the trees as constructed, the second at a dance tree installed from
    // outside. That tree arrives with fields of its own, so the sharing has to be set up again on
    // each install or the two trees would drift apart.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            const model::FieldPtr sing = service.singTree().field(c.path);
            const model::FieldPtr dance = service.danceTree().field(c.path);
            ASSERT_TRUE(sing && dance) << c.path;
            // Pointers are compared, not values. Two separate fields with equal defaults would
            // pass a comparison of values and still diverge at the first edit.
            EXPECT_EQ(sing == dance, c.shared) << c.path << " round " << round;
        }
        // A freshly read dance tree is shared the same way.
        service.trees().installDanceTree(model::createParameterTree());
    }

    // Shows the effect of the sharing: an edit of a shared field through the sing tree appears in
    // the dance tree, whereas a gain of -30 on a separate band leaves the sing band at 0.
    service.singTree().fieldAs<model::ValueField>("system.autoLock")->value = 1;
    EXPECT_EQ(service.danceTree().fieldAs<model::ValueField>("system.autoLock")->value, 1);
    service.danceTree().fieldAs<model::EqField>("music.eq.2")->value.gain = -30;
    EXPECT_EQ(service.singTree().fieldAs<model::EqField>("music.eq.2")->value.gain, 0);
}

TEST(DeviceService, SingModeSwitchWritesBothFlagsAndReplacesTheActiveTree)
{
    Session s;
    ASSERT_TRUE(s.connected && s.settled);
    QSignalSpy replaced(s.service.get(), &DeviceService::deviceInfoChanged);
    QSignalSpy subControl(s.service.get(), &DeviceService::subControlModeChanged);
    s.service->setSingMode(1);
    // The addresses are compared because both trees may hold equal values; info() has to be the
    // dance tree itself. The tree and both signals are checked straight after the call, with no
    // event loop turn between, so the switch must be complete when setSingMode returns.
    EXPECT_EQ(&s.service->info(), &s.service->danceTree());
    EXPECT_EQ(replaced.count(), 1);
    ASSERT_EQ(subControl.count(), 1);
    EXPECT_EQ(subControl.at(0).at(0).toInt(), 0);
    // The writes go out later than the switch. The wait ends at two frames or more, and the exact
    // count below then rejects a third one that is already there.
    ASSERT_TRUE(waitUntil([&s] { return s.frames().size() >= 2; }));
    const auto frames = s.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(head(frames[0]), QStringLiteral("0 0 10 30"));
    EXPECT_EQ(writtenValue(frames[0]), 1);
    EXPECT_EQ(head(frames[1]), QStringLiteral("0 0 10 31"));
    EXPECT_EQ(writtenValue(frames[1]), 0);
}

// A processor that keeps the blocks written to it and answers reads with them (defaults
// before); replies to block writes go through spoil.
FakeProcessor::Responder keepingBlocks(
    std::function<bool(const QByteArray &frame)> spoil = [](const QByteArray &) { return false; })
{
    // The responder is a copyable function object, so the map sits behind a shared pointer and its
    // copies use one store. Each call of keepingBlocks makes a new map, which keeps the cases of a
    // test apart.
    auto stored = std::make_shared<std::map<std::pair<int, int>, QByteArray>>();
    return [stored, spoil](const QByteArray &frame) {
        const int code = quint8(frame.at(1));
        const std::pair<int, int> key { quint8(frame.at(2)), quint8(frame.at(3)) };
        // Six bytes precede the payload and one follows it, so byte 5 less 7 is the payload's
        // length: a block of 20 bytes comes with 27 there. The block is stored before spoil is
        // asked, so a write with a spoilt reply has landed all the same.
        if (code == CommandFrames::WriteModeBlock) {
            (*stored)[key] = frame.mid(6, quint8(frame.at(5)) - 7);
            return spoil(frame) ? corrupted(processorReply(frame)) : processorReply(frame);
        }
        // A block that was not written yet falls through to the default reply, which encodes it
        // from a new tree.
        if (code == CommandFrames::ReadModeBlock && stored->count(key))
            return FakeProcessor::replyReports(stored->at(key));
        return processorReply(frame);
    };
}

// Copies in both directions, from sing to dance and from dance to sing. The 22 frames are one
// flag, ten block writes, ten block reads and the flag again.
TEST(DeviceService, CopyModeSendsFlagBlocksReadBackFlagInOrder)
{
    struct Case
    {
        int singMode;
        int mode;
        int target;
        int first;
        int last;
    };
    // The target is the partner of the current mode: 3 + 11 = 14 and 14 - 11 = 3. The first flag
    // names the family being written, the last one the family the service was in, so the two
    // differ in each row.
    const Case cases[] = { { 0, 3, 14, 1, 0 }, { 1, 14, 3, 0, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.singMode);
        Session s(keepingBlocks());
        ASSERT_TRUE(s.connected && s.settled);
        // Saving makes c.mode the current mode, from which the copy derives its target. Left at
        // the initial mode 0, the first case would write to mode 11.
        ASSERT_TRUE(QCoro::waitFor(s.service->saveMode(c.mode)));
        s.service->setSingMode(c.singMode);
        // The family switch may leave flag writes in the queue. They have to be out before the
        // mark moves, or they would be counted as the first frames of the copy.
        ASSERT_TRUE(waitUntil(
            [&s] { return s.link.engine.pendingWriteCount() == 0 && s.link.engine.isIdle(); }));
        s.startFrame = s.link.processor.frames().size();
        // Makes the active tree differ from the defaults and from the other tree. Without it the
        // comparison of both trees at the end would hold even if nothing had been copied.
        s.service->info().fieldAs<model::EqField>("music.eq.0")->value.gain = -55;

        ASSERT_TRUE(QCoro::waitFor(s.service->copyMode()).isOk());
        const auto frames = s.frames();
        ASSERT_EQ(frames.size(), 22u);
        // Single-parameter writes go to the mode the processor last reported (0 here).
        EXPECT_EQ(head(frames[0]), QStringLiteral("0 0 10 30"));
        EXPECT_EQ(writtenValue(frames[0]), c.first);
        for (int b = 0; b < 10; ++b) {
            EXPECT_EQ(
                head(frames[std::size_t(b + 1)]), QStringLiteral("2 %1 %2 0").arg(c.target).arg(b));
            // Just the payload is compared, from byte 6 over the encoded length, which leaves out
            // the header and the closing byte. The block comes from the active tree, the source of
            // the copy.
            const model::Bytes block
                = model::encodeFields(s.service->info().root().at(std::size_t(b)));
            EXPECT_EQ(frames[std::size_t(b + 1)].mid(6, qsizetype(block.size())), toQ(block)) << b;
            // Then each block is read back.
            EXPECT_EQ(head(frames[std::size_t(b + 11)]),
                QStringLiteral("11 %1 %2 0").arg(c.target).arg(b));
        }
        // The flag must come after the last read-back. Sent earlier, it would put the processor
        // back into its own family while blocks of the other one are still under way.
        EXPECT_EQ(head(frames[21]), QStringLiteral("0 0 10 30"));
        EXPECT_EQ(writtenValue(frames[21]), c.last);
        // The other tree took the values; the screens stay on their tree.
        EXPECT_EQ(treeBytes(s.service->singTree()), treeBytes(s.service->danceTree()));
        EXPECT_EQ(s.service->singMode(), c.singMode);
    }
}

// A spoilt answer to a block write does not stop the copy: the block may well have landed, and
// the read-back tells. The family flag is put back last in any case.
TEST(DeviceService, CopyModeGoesOnAfterASpoiltBlockReplyAndRestoresTheFamilyFlag)
{
    // The predicate is asked about block writes alone, so byte 3 is a block number here. The
    // spoilt block is kept nonetheless, and its read-back therefore agrees with what was sent.
    Session s(keepingBlocks([](const QByteArray &frame) { return quint8(frame.at(3)) == 4; }));
    ASSERT_TRUE(s.connected && s.settled);
    EXPECT_TRUE(QCoro::waitFor(s.service->copyMode()).isOk());
    const auto frames = s.frames();
    // flag, blocks 0 … 3, block 4 three times (each answer spoilt), blocks 5 … 9, their
    // read-back, flag
    ASSERT_EQ(frames.size(), 24u);
    // The flag is frame 0 and blocks 0 to 3 are frames 1 to 4, which puts the three attempts at
    // block 4 in frames 5 to 7 and block 5 in frame 8. The two extra attempts raise the usual 22
    // frames to 24. The target is 11 because the current mode is 0.
    for (std::size_t attempt = 5; attempt < 8; ++attempt)
        EXPECT_EQ(head(frames[attempt]), QStringLiteral("2 11 4 0"));
    EXPECT_EQ(head(frames[8]), QStringLiteral("2 11 5 0"));
    EXPECT_EQ(head(frames.back()), QStringLiteral("0 0 10 30"));
    EXPECT_EQ(writtenValue(frames.back()), 0);
    // The tree has to agree with the flag on the processor; a value left at 1 would show the wrong
    // family after the copy.
    EXPECT_EQ(s.service->singTree().fieldAs<model::ValueField>("system.singMode")->value, 0);

    // Without a link nothing is claimed.
    QCoro::waitFor(s.service->disconnect());
    EXPECT_FALSE(QCoro::waitFor(s.service->copyMode()).isOk());
}

TEST(DeviceService, WriteFieldListSendsFilterFieldsAndBandsInWalkOrder)
{
    Session s;
    ASSERT_TRUE(s.connected && s.settled);
    // The frames are read as soon as the task ends, with no further wait, so writeFieldList must
    // not finish before its last write has gone out.
    const model::ParamNode subwoofer = *s.service->info().section("subwoofer");
    ASSERT_TRUE(QCoro::waitFor(s.service->modes().writeFieldList(subwoofer, "subwoofer")).isOk());
    QStringList heads;
    for (const QByteArray &frame : s.frames())
        heads << head(frame);
    // The whole list is compared, so an extra field, a missing one or another order fails alike.
    // For this section the selection is exactly indices 7 to 15 of block 7.
    EXPECT_EQ(heads,
        (QStringList { QStringLiteral("0 0 7 7"), QStringLiteral("0 0 7 8"),
            QStringLiteral("0 0 7 9"), QStringLiteral("0 0 7 10"), QStringLiteral("0 0 7 11"),
            QStringLiteral("0 0 7 12"), QStringLiteral("0 0 7 13"), QStringLiteral("0 0 7 14"),
            QStringLiteral("0 0 7 15") }));

    // The reverb selection of the effect panel.
    s.startFrame = s.link.processor.frames().size();
    const model::ParamNode effect = *s.service->info().section("effect");
    ASSERT_TRUE(QCoro::waitFor(
        s.service->modes().writeFieldList(effect, "effect", model::reverbWriteSelection()))
                    .isOk());
    heads.clear();
    for (const QByteArray &frame : s.frames())
        heads << head(frame);
    // The selection jumps from 14 to 26. Indices 15 to 25 belong to the reverb record too, as the
    // next test shows, but they are not part of this write list.
    EXPECT_EQ(heads,
        (QStringList { QStringLiteral("0 0 3 13"), QStringLiteral("0 0 3 14"),
            QStringLiteral("0 0 3 26"), QStringLiteral("0 0 3 27"), QStringLiteral("0 0 3 28"),
            QStringLiteral("0 0 3 29"), QStringLiteral("0 0 3 30") }));
}

// A record sent as a whole keeps every field, levels too (which a write list never sends), in
// walk order, with the values it holds: the custom reverb preset.
TEST(DeviceService, WriteAllFieldsSendsEveryFieldOfTheRecordInWalkOrder)
{
    Session s;
    ASSERT_TRUE(s.connected && s.settled);
    // The custom preset is a record of its own, not a section of the active tree; the name
    // "effect" passed along with it tells which block the fields are written to.
    const model::ParamNode custom = s.service->trees().reverbPresets().custom();
    ASSERT_TRUE(QCoro::waitFor(s.service->modes().writeAllFields(custom, "effect")).isOk());
    QStringList heads;
    QList<int> values;
    for (const QByteArray &frame : s.frames()) {
        heads << head(frame);
        values << writtenValue(frame);
    }
    QStringList expectedHeads;
    for (int index = 13; index <= 25; ++index)
        expectedHeads << QStringLiteral("0 0 3 %1").arg(index);
    EXPECT_EQ(heads, expectedHeads);
    // Stops the test before the indexed reads below, which would run past the end of a shorter
    // list.
    ASSERT_EQ(values.size(), 13);
    // Frequencies travel as table codes; words as they are; levels as phase × 250 + num.
    EXPECT_EQ(values.at(0), model::codeFromFrequency(803));
    EXPECT_EQ(values.at(8), model::codeFromFrequency(202000));
    // Positions 0 and 8 are the frequencies checked above. Positions 1 to 5 are checked by their
    // heads alone, not by value.
    const QList<int> rest { values.at(6), values.at(7), values.at(9), values.at(10), values.at(11),
        values.at(12) };
    EXPECT_EQ(rest, (QList<int> { 43, 5430, 57, 65, 30, 80 }));
}

TEST(DeviceService, LoadModeReadsTheSingAndDanceSets)
{
    // Either member of a pair loads both sets, sing first: 3 and 14 lead to the same 22 reads, and
    // only the current mode differs afterwards.
    for (const int mode : { 3, 14 }) {
        SCOPED_TRACE(mode);
        Session s;
        ASSERT_TRUE(s.connected && s.settled);
        const Result<bool> loaded = QCoro::waitFor(s.service->loadMode(mode));
        ASSERT_TRUE(loaded.isOk()) << loaded.error().toStdString();
        const auto frames = s.frames();
        ASSERT_EQ(frames.size(), 22u);
        // Eleven blocks, 0 to 10, are read for each set, one more than copyMode writes, since that
        // leaves block 10 out.
        for (int b = 0; b < 11; ++b) {
            EXPECT_EQ(head(frames[std::size_t(b)]), QStringLiteral("11 3 %1 0").arg(b));
            EXPECT_EQ(head(frames[std::size_t(b + 11)]), QStringLiteral("11 14 %1 0").arg(b));
        }
        EXPECT_EQ(s.service->currentMode(), mode);
        EXPECT_EQ(s.service->modes().singModeNum(), 3);
        EXPECT_EQ(s.service->modes().danceModeNum(), 14);
    }
}

TEST(DeviceService, LoadModeStopsAtAFailedBlockAndKeepsTheDanceTree)
{
    // Loading mode 0 reads the sets 0 and 11, so this spoils block 5 of the dance set on each
    // attempt and lets the sing set through whole.
    Session s([](const QByteArray &frame) {
        if (quint8(frame.at(1)) == CommandFrames::ReadModeBlock && quint8(frame.at(2)) == 11
            && quint8(frame.at(3)) == 5)
            return corrupted(processorReply(frame));
        return processorReply(frame);
    });
    ASSERT_TRUE(s.connected && s.settled);
    // Keeps the field object to tell later whether the tree was replaced. It has to be a field the
    // two trees do not share, or it could survive a replacement.
    const model::FieldPtr danceBand = s.service->danceTree().field("music.eq.0");
    // A value the processor does not hold, 77, shows whether the sing set was really read: the
    // default 0 overwrites it.
    s.service->singTree().fieldAs<model::EqField>("music.eq.0")->value.gain = 77;
    QSignalSpy replaced(s.service.get(), &DeviceService::deviceInfoChanged);
    EXPECT_EQ(QCoro::waitFor(s.service->loadMode(0)).error(), QStringLiteral("checksum error"));
    EXPECT_EQ(s.frames().size(), 19u); // 11 sing blocks, dance blocks 0 … 4, block 5 three times
    // The sing set was read (its band back at the default); the dance tree was not replaced.
    EXPECT_EQ(s.service->singTree().fieldAs<model::EqField>("music.eq.0")->value.gain, 0);
    // The dance tree is taken over only as a complete set. Five blocks had arrived by the time of
    // the failure, and none of them may reach the tree or raise the signal.
    EXPECT_EQ(s.service->danceTree().field("music.eq.0"), danceBand);
    EXPECT_EQ(replaced.count(), 0);
}

TEST(DeviceService, SynchronisationAnnouncesBeginSuccessComplete)
{
    Session s([](const QByteArray &frame) {
        // Each name fills ten bytes: six letters and four zero bytes. The length of 20 is given
        // because the text would otherwise end at its first zero byte and the second name would be
        // lost.
        if (quint8(frame.at(1)) == CommandFrames::ReadSpeakerNames)
            return FakeProcessor::replyReports(QByteArray("Hall-A\0\0\0\0Club B\0\0\0\0", 20));
        return processorReply(frame);
    });
    ASSERT_TRUE(s.connected && s.settled);
    // The spy is attached before the start, because "begin" would otherwise go by unseen.
    QSignalSpy states(s.service.get(), &DeviceService::synchoronizeState);
    EXPECT_TRUE(QCoro::waitFor(s.service->synchronize()));
    ASSERT_EQ(states.count(), 3);
    QStringList seen;
    for (const auto &args : states)
        seen << args.at(0).toString();
    EXPECT_EQ(seen,
        (QStringList {
            QStringLiteral("begin"), QStringLiteral("success"), QStringLiteral("complete") }));
    EXPECT_EQ(s.service->currentMode(), 3);
    // Entry 0 is a fixed placeholder, so the names read from the processor start at slot 1.
    EXPECT_EQ(s.service->speakerNames(),
        (QStringList {
            QStringLiteral("00 ----"), QStringLiteral("Hall-A"), QStringLiteral("Club B") }));
    // With two names read, slot 2 is the last one that can be renamed. Slot 3 lies past the end
    // and slot 0 is the placeholder; both calls have to leave the list as it is, without growing
    // it.
    s.service->speakerSlots().updateSpeakerName(2, QStringLiteral("Bar"));
    s.service->speakerSlots().updateSpeakerName(3, QStringLiteral("ignored"));
    s.service->speakerSlots().updateSpeakerName(0, QStringLiteral("ignored"));
    EXPECT_EQ(
        s.service->speakerNames().join(QLatin1Char('|')), QStringLiteral("00 ----|Hall-A|Bar"));
}

TEST(DeviceService, SynchronisationFailsWhenTheModeIsUnreadable)
{
    // The mode reply is spoilt each time it is asked for, so repeating the read does not help and
    // the synchronisation has to give up.
    Session s([](const QByteArray &frame) {
        if (quint8(frame.at(1)) == CommandFrames::ReadCurrentMode)
            return corrupted(processorReply(frame));
        return processorReply(frame);
    });
    ASSERT_TRUE(s.connected && s.settled);
    QSignalSpy states(s.service.get(), &DeviceService::synchoronizeState);
    EXPECT_FALSE(QCoro::waitFor(s.service->synchronize()));
    // "complete" follows a failure as well as a success. Whoever waits for the end of a
    // synchronisation can rely on it, and the state before it tells how it went.
    ASSERT_EQ(states.count(), 3);
    EXPECT_EQ(states.at(1).at(0).toString(), QStringLiteral("fail"));
    EXPECT_EQ(states.at(2).at(0).toString(), QStringLiteral("complete"));
}

TEST(DeviceService, PresetFilesRoundTripAndBadFilesChangeNothing)
{
    DeviceService service(nullptr, nullptr, nullptr, nullptr);
    MemoryFileAccess files;
    DeviceService withFiles(nullptr, nullptr, nullptr, &files);
    // The two trees get different gains, -40 and 25, so that a file with its two parts swapped or
    // one part written twice would be noticed on reading.
    withFiles.singTree().fieldAs<model::EqField>("music.eq.1")->value.gain = -40;
    withFiles.danceTree().fieldAs<model::EqField>("music.eq.1")->value.gain = 25;
    withFiles.singTree().fieldAs<model::ValueField>("system.mscVol")->value = 17;
    EXPECT_EQ(QCoro::waitFor(withFiles.presetFiles().handleSaveProfile(QStringLiteral("a.sp"))),
        (SessionReport { SessionOutcome::SaveSucceeded, {} }));
    // The file access refuses this path, and its error text has to arrive in the report unchanged.
    files.failingSaves << QStringLiteral("locked.sp");
    EXPECT_EQ(
        QCoro::waitFor(withFiles.presetFiles().handleSaveProfile(QStringLiteral("locked.sp"))),
        (SessionReport { SessionOutcome::SaveFailed, QStringLiteral("Permission denied") }));

    // Builds an archive with at most one defect: null metadata leaves the entry out, and dance set
    // to false leaves out the second device part. Each bad file thus fails for the reason its case
    // names.
    const auto container = [](const nlohmann::ordered_json &metadata, bool dance) {
        auto c = model::ProfileContainer::createNew();
        if (!metadata.is_null())
            c.writeMetadata("[Metadata]", metadata);
        // Each device part is itself an archive nested in the outer one, so the inner one has to
        // be finished into bytes first. The same bytes serve for both parts.
        auto nested = model::ProfileContainer::createNew();
        nested.write("Music", {});
        const model::Bytes inner = nested.buffer().value();
        c.write("DeviceInfo/0", inner);
        if (dance)
            c.write("DeviceInfo/1", inner);
        const auto bytes = c.buffer();
        return QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size()));
    };
    // One of the two values is wrong in each of these files. Version 1 with code "tw-h73" is the
    // accepted pair: nodance.sp carries it and gets past the metadata check, to fail on its
    // missing part.
    files.files.insert(
        QStringLiteral("code.sp"), container({ { "version", 1 }, { "code", "tw-h74" } }, true));
    files.files.insert(
        QStringLiteral("version.sp"), container({ { "version", 2 }, { "code", "tw-h73" } }, true));
    files.files.insert(QStringLiteral("nometa.sp"), container(nullptr, true));
    files.files.insert(
        QStringLiteral("nodance.sp"), container({ { "version", 1 }, { "code", "tw-h73" } }, false));
    files.files.insert(QStringLiteral("text.sp"), QByteArray("not an archive"));

    // A second service on the same memory files, so what it holds after opening can only have come
    // through the file.
    DeviceService reader(nullptr, nullptr, nullptr, &files);
    // Moves the tree away from its defaults, so a refused file that reset the trees would be
    // caught too.
    reader.singTree().fieldAs<model::ValueField>("system.autoSave")->value = 1;
    const model::Bytes singBefore = treeBytes(reader.singTree());
    const model::Bytes danceBefore = treeBytes(reader.danceTree());
    struct Bad
    {
        const char *path;
        const char *error;
    };
    const Bad bad[] = { { "code.sp", "invalid version or code" },
        { "version.sp", "invalid version or code" }, { "nometa.sp", "Invalid metadata" },
        { "nodance.sp", "Invalid data" }, { "missing.sp", "No such file or directory" } };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.path);
        // Both ways in are tried on the same file: openProfile returns the error itself, and
        // handleOpenProfile wraps the same text in a report.
        const auto opened = QCoro::waitFor(reader.openProfile(QString::fromLatin1(b.path)));
        EXPECT_EQ(opened.error(), QString::fromLatin1(b.error));
        // The reason reaches the report, not only the log.
        EXPECT_EQ(
            QCoro::waitFor(reader.presetFiles().handleOpenProfile(QString::fromLatin1(b.path))),
            (SessionReport { SessionOutcome::OpenFailed, QString::fromLatin1(b.error) }));
    }
    EXPECT_EQ(QCoro::waitFor(reader.presetFiles().handleOpenProfile(QStringLiteral("text.sp"))),
        (SessionReport { SessionOutcome::OpenFailed, QStringLiteral("Not a zip archive") }));
    // A good file without a link is refused and taken nowhere: a success would claim the
    // processor plays it.
    EXPECT_EQ(QCoro::waitFor(reader.presetFiles().handleOpenProfile(QStringLiteral("a.sp"))),
        (SessionReport { SessionOutcome::OpenFailed, QStringLiteral("not connected") }));
    // Compared once after all the refusals, the good file without a link among them, so a change
    // made by any one of them would show here.
    EXPECT_EQ(treeBytes(reader.singTree()), singBefore);
    EXPECT_EQ(treeBytes(reader.danceTree()), danceBefore);

    // A good file is taken over; without a link nothing is sent and the result says so.
    QSignalSpy replaced(&reader, &DeviceService::deviceInfoChanged);
    // These two steps do without the link check that made handleOpenProfile refuse the same file
    // above. The opened profile is moved into the second step and must not be used afterwards.
    auto opened = QCoro::waitFor(reader.openProfile(QStringLiteral("a.sp")));
    ASSERT_TRUE(opened.isOk()) << opened.error().toStdString();
    const Result<bool> applied
        = QCoro::waitFor(reader.afterProfileOpened(std::move(opened.value())));
    // The result has two levels: ok means that the trees were taken over, and the false inside it
    // that nothing was sent to a processor.
    ASSERT_TRUE(applied.isOk());
    EXPECT_FALSE(applied.value());
    EXPECT_EQ(replaced.count(), 1);
    // The trees are compared as a whole with those that were saved; the single values below show
    // that the dance gain of 25 stayed in its own tree and that fieldValue finds the saved 17.
    EXPECT_EQ(treeBytes(reader.singTree()), treeBytes(withFiles.singTree()));
    EXPECT_EQ(treeBytes(reader.danceTree()), treeBytes(withFiles.danceTree()));
    EXPECT_EQ(reader.danceTree().fieldAs<model::EqField>("music.eq.1")->value.gain, 25);
    EXPECT_EQ(reader.fieldValue("system.mscVol"), 17);
}

TEST(DeviceService, SpeakerPresetFilesAndSlots)
{
    // Each slot read gets the same block, with hpfSlope at 3, whatever was written before. The
    // read-back therefore matches the record just read from the slot, and nothing has to be
    // resent.
    Session s([](const QByteArray &frame) {
        if (quint8(frame.at(1)) == CommandFrames::ReadSlotBlock) {
            model::ParamNode section = model::createSpeakerPresetSection();
            std::static_pointer_cast<model::ValueField>(section.fieldAt("hpfSlope"))->value = 3;
            const model::Bytes block = model::encodeFields(section);
            return FakeProcessor::replyReports(toQ(block));
        }
        return processorReply(frame);
    });
    ASSERT_TRUE(s.connected && s.settled);
    const auto read = QCoro::waitFor(s.service->readSpeakerPreset(4));
    // Two things are checked, as a read may succeed and still carry no preset; the dereferences
    // below need both.
    ASSERT_TRUE(read.isOk() && read.value().has_value());
    EXPECT_EQ(
        std::static_pointer_cast<model::ValueField>(read.value()->fieldAt("hpfSlope"))->value, 3);

    ASSERT_TRUE(
        QCoro::waitFor(s.service->speakerSlots().applySpeakerPreset(*read.value(), 4)).isOk());
    ASSERT_TRUE(
        QCoro::waitFor(s.service->speakerSlots().writeSpeakerPreset(4, QStringLiteral("Hall")))
            .isOk());
    // The read, the twelve fields, the read-back of the slot (equal: nothing resent), the name
    // and the store.
    const auto frames = s.frames();
    // The count is split as the traffic runs: one read, twelve fields, one read-back, then the
    // name and the store. Writing the name is not enough by itself; the store command comes after
    // it.
    ASSERT_EQ(frames.size(), 1u + 12u + 1u + 2u);
    // In slot commands byte 2 carries the slot number, 4, where mode commands carry the mode. The
    // speaker section is block 11.
    EXPECT_EQ(head(frames[0]), QStringLiteral("1 4 11 0"));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(head(frames[std::size_t(1 + i)]), QStringLiteral("0 4 11 %1").arg(i));
    // hpfSlope is the field at index 0, so the 3 that was read from the slot is the first value
    // sent back.
    EXPECT_EQ(writtenValue(frames[1]), 3);
    EXPECT_EQ(head(frames[13]), QStringLiteral("1 4 11 0"));
    EXPECT_EQ(quint8(frames[14].at(1)), CommandFrames::WriteSpeakerName);
    EXPECT_EQ(quint8(frames[15].at(1)), CommandFrames::StoreSpeakerPreset);

    ASSERT_TRUE(QCoro::waitFor(
        s.service->presetFiles().saveSpeakerEffect(QStringLiteral("x.se"), *read.value()))
                    .isOk());
    // The reopened section is compared in encoded form, so each encoded field has to survive the
    // trip through the file.
    const auto reopened
        = QCoro::waitFor(s.service->presetFiles().openSpeakerEffect(QStringLiteral("x.se")));
    ASSERT_TRUE(reopened.isOk());
    EXPECT_EQ(model::encodeFields(reopened.value()), model::encodeFields(*read.value()));
    // A preset file is no speaker preset file.
    ASSERT_TRUE(QCoro::waitFor(s.service->saveProfile(QStringLiteral("a.sp"))).isOk());
    EXPECT_EQ(
        QCoro::waitFor(s.service->presetFiles().openSpeakerEffect(QStringLiteral("a.sp"))).error(),
        QStringLiteral("Invalid data"));
}

// Speaker preset slots that acknowledge a band's write without keeping it: the read-back of
// the slot finds the band, sends that band alone once more, reads the slot again and succeeds
// only when it now holds the record, naming the band's differing member otherwise.
TEST(DeviceService, SpeakerPresetSentToASlotIsReadBackAndResentOnce)
{
    struct Case
    {
        const char *name;
        int writesLost; // of band 3, acknowledged but not kept
        bool ok;
    };
    const Case cases[] = {
        { "the first write of band 3 is not kept", 1, true },
        { "band 3 is never kept", 1000, false },
    };
    // Two fields leave their defaults: the band that will be lost and one plain field that is
    // kept. The slot starts with the defaults, so losing the band leaves a difference in its gain
    // alone, 60 against 0.
    model::ParamNode record = model::createSpeakerPresetSection();
    std::static_pointer_cast<model::EqField>(record.fieldAt("eq.3"))->value.gain = 60;
    std::static_pointer_cast<model::ValueField>(record.fieldAt("hpfSlope"))->value = 2;
    // The index is taken from the field itself, as it is what byte 4 of the band's write frame
    // carries.
    const int band = record.fieldAt("eq.3")->menuIdx();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 4 as the processor keeps it, written on the host thread, read here afterwards.
        struct SlotStore
        {
            std::mutex mutex;
            QByteArray bytes = toQ(model::encodeFields(model::createSpeakerPresetSection()));
            int bandWritesLost = 0;
        };
        // The responder and the test share this store, and it is new for each case. The lock is
        // needed because the replies are made on another thread.
        auto slot = std::make_shared<SlotStore>();
        const sim::FieldMap fields = sim::modelFieldMap();
        Session s([slot, fields, band, lost = c.writesLost](const QByteArray &frame) {
            const int code = quint8(frame.at(1));
            if (code == CommandFrames::ReadSlotBlock) {
                const std::lock_guard lock(slot->mutex);
                return FakeProcessor::replyReports(slot->bytes);
            }
            // Catches parameter writes addressed to slot 4; writes with another number in byte 2
            // are acknowledged without being kept.
            if (code == CommandFrames::WriteParameter && quint8(frame.at(2)) == 4) {
                const int index = quint8(frame.at(4));
                const QByteArray value = frame.mid(6, frame.size() - 7);
                const auto at = fields.find(quint8(frame.at(3)), index);
                const std::lock_guard lock(slot->mutex);
                // Counts the lost writes up to the limit. With a limit of 1 the first write of the
                // band vanishes and the resent one is kept; with 1000 both vanish. A field one
                // byte wide takes the low byte of its word, so a value of 2 sent as 0 and 2 is
                // stored as 2, while wider fields take their bytes from the front.
                if (index == band && slot->bandWritesLost < lost)
                    ++slot->bandWritesLost;
                else if (at)
                    slot->bytes.replace(at->offset, at->width,
                        at->width == 1 ? value.right(1) : value.left(at->width));
            }
            // A lost write gets the normal status reply as well, so the service can learn of the
            // loss only by reading the slot back.
            return processorReply(frame);
        });
        ASSERT_TRUE(s.connected && s.settled);

        const Result<void> sent
            = QCoro::waitFor(s.service->speakerSlots().applySpeakerPreset(record, 4));
        ASSERT_TRUE(settled(s.link));
        // The twelve fields, the read-back, band 3 alone, the second read-back.
        const auto frames = s.frames();
        // Both cases come to 15 frames. The second shows that the service stops after one resend,
        // however many writes are lost.
        ASSERT_EQ(frames.size(), 12u + 3u);
        EXPECT_EQ(head(frames[12]), QStringLiteral("1 4 11 0"));
        EXPECT_EQ(head(frames[13]), QStringLiteral("0 4 11 %1").arg(band));
        EXPECT_EQ(head(frames[14]), QStringLiteral("1 4 11 0"));
        // The lambda runs at once and holds the lock just for the comparison. The slot's own bytes
        // are checked, so a success reported by the service has to be true of the processor as
        // well.
        const bool slotHoldsRecord = [&slot, &record] {
            const std::lock_guard lock(slot->mutex);
            return slot->bytes == toQ(model::encodeFields(record));
        }();
        EXPECT_EQ(slotHoldsRecord, c.ok);
        if (c.ok) {
            EXPECT_TRUE(sent.isOk()) << sent.error().toStdString();
            continue;
        }
        ASSERT_FALSE(sent.isOk());
        // The text leads from the section to the band and on to the member that differs. hpfSlope
        // was kept and so is not mentioned.
        EXPECT_EQ(sent.error(), QStringLiteral("not written: speaker; differs: speaker.eq.3.gain"));
    }
}

TEST(PasswordForm, LocalChecksComeBeforeAnythingIsSent)
{
    EXPECT_EQ(PasswordForm::filterDigits(QStringLiteral("1a2 3-4x")), QStringLiteral("1234"));
    struct Case
    {
        // The type sets the length asked of both passwords: four digits for type 0 and six for
        // type 1. A null key marks a change that passes the local checks.
        int type;
        const char *oldPw;
        const char *newPw;
        const char *confirm;
        const char *key;
    };
    // Each refused row breaks one rule. "12345a" has the right length for type 1 and fails for its
    // letter, and the first row is well formed and fails for its confirmation alone.
    const Case cases[] = {
        { 0, "1234", "5678", "5679", "msg.changePassword.do_not_match" },
        { 0, "123", "5678", "5678", "msg.invalid_password_format" },
        { 0, "1234", "56789", "56789", "msg.invalid_password_format" },
        { 1, "12345", "567890", "567890", "msg.invalid_password_format" },
        { 1, "123456", "5678", "5678", "msg.invalid_password_format" },
        { 1, "12345a", "567890", "567890", "msg.invalid_password_format" },
        { 0, "1234", "5678", "5678", nullptr },
        { 1, "123456", "567890", "567890", nullptr },
    };
    for (const Case &c : cases) {
        const PasswordModification form { c.type, QString::fromLatin1(c.oldPw),
            QString::fromLatin1(c.newPw), QString::fromLatin1(c.confirm) };
        const auto refused = PasswordForm::checkChange(form);
        if (c.key)
            EXPECT_EQ(refused ? messageKey(*refused) : QString(), QString::fromLatin1(c.key))
                << c.oldPw;
        else
            EXPECT_FALSE(refused.has_value()) << c.oldPw;
    }

    Session s;
    ASSERT_TRUE(s.connected && s.settled);
    // A malformed password or an unknown type is answered with false, not with an error. "1234"
    // has the right length for type 0 but fails for type 1, which wants six digits.
    EXPECT_FALSE(QCoro::waitFor(s.service->verifyPassword(0, QStringLiteral("123"))).value());
    EXPECT_FALSE(QCoro::waitFor(s.service->verifyPassword(2, QStringLiteral("1234"))).value());
    EXPECT_FALSE(QCoro::waitFor(s.service->verifyPassword(1, QStringLiteral("1234"))).value());
    EXPECT_EQ(QCoro::waitFor(s.service->submitPasswordChange({ 1, QStringLiteral("12345"),
                                 QStringLiteral("123456"), QStringLiteral("123456") }))
                  .value(),
        SessionOutcome::InvalidPasswordFormat);
    // The processor would have replied to whatever reached it, so the empty list is what shows
    // that all four requests were settled locally.
    EXPECT_TRUE(s.frames().empty());
    EXPECT_FALSE(s.service->installerLock().isAuthenticated());
}

TEST(DeviceService, BuildInfoDateAndFeatures)
{
    // 2024-12-02 12:00 UTC: the same date in every time zone within twelve hours.
    const BuildVersionInfo info = BuildInfo::parseBuildVersionInfo(
        QByteArray(R"({"hash":"abc1234","timestamp":"1733140800000","version":"0.0.1",)"
                   R"("enabled_features":"[\"debug\", \"engineer\"]","prod":false})"));
    // The timestamp is a string of milliseconds, and the day comes out without a leading zero: 2,
    // not 02.
    EXPECT_EQ(info.buildDate, QStringLiteral("2024-12-2"));
    EXPECT_EQ(info.hash, QStringLiteral("abc1234"));
    EXPECT_FALSE(info.prod);
    // The feature list is a JSON array written inside a string, so it is parsed a second time
    // after the outer object.
    EXPECT_EQ(info.enabledFeatures,
        (QStringList { QStringLiteral("debug"), QStringLiteral("engineer") }));
    // A timestamp that is no number and a feature text that is no array leave their fields empty;
    // the rest of the page can still show what it has.
    const BuildVersionInfo broken = BuildInfo::parseBuildVersionInfo(
        QByteArray(R"({"timestamp":"soon","enabled_features":"debug"})"));
    EXPECT_TRUE(broken.buildDate.isEmpty());
    EXPECT_TRUE(broken.enabledFeatures.isEmpty());
}
