/*
 * Runs a device session against a simulated processor and checks both ends: the trees, states and
 * messages the session reports, and the blocks the processor ends up storing. A test builds a
 * SimLink, sometimes seeded by distinctState() or altered through its knobs, connects and
 * synchronises, acts through the service, then reads processor->state(). Stored bytes are compared
 * with the encoding of a parameter tree, so a mismatch in either direction shows up. Coroutine
 * results are awaited with QCoro::waitFor, and events that arrive on their own are awaited with
 * spinUntil and a time limit.
 */
#include "model/params/blockcodec.h"
#include "model/presets/presetfile.h"
#include "tests/support/simlink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// The QByteArray constructor copies the bytes, so passing the temporary that an encode call
// returns is fine.
QByteArray toQ(const model::Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// Encodes one top-level block of the tree in the layout the simulator keeps in modes[mode][block],
// which lets the tests compare the two directly.
QByteArray sectionBytes(const model::ParameterTree &tree, std::size_t block)
{
    return toQ(model::encodeFields(tree.root().at(block)));
}

// Builds a two-byte number in base 250, high digit first: 280 becomes 1, 30 and 42 becomes 0, 42.
// Both digits stay below 250 only for values from 0 to 62499.
QByteArray word(int v)
{
    return QByteArray(1, char(v / 250)) + char(v % 250);
}

// Mode 3 current; its sing set (3) and dance set (14) differ in music band 0's gain, and the
// system block holds a music volume of 42.
sim::ProcessorState distinctState()
{
    sim::ProcessorState state = sim::defaultProcessorState();
    state.currentMode = 3;
    // A gain is stored with 250 added, which keeps negative values representable: -40 is written
    // as 210, bytes 0, 210, and +30 as 280, bytes 1, 30. The word sits at offset 4 of the band,
    // and band 0 starts the block.
    state.modes[3][0].replace(4, 2, word(250 - 40));
    state.modes[14][0].replace(4, 2, word(250 + 30));
    // Block 10 is the system block and its first word is the music volume. Both sets get the same
    // value here, so only block 0 tells them apart.
    state.modes[3][10].replace(0, 2, word(42));
    state.modes[14][10].replace(0, 2, word(42));
    return state;
}

} // namespace

TEST(SimSession, ConnectsAndSynchronisesBothTrees)
{
    SimLink link(distinctState());
    QCoro::waitFor(link.service.initialize());
    EXPECT_EQ(link.windowTitle(),
        link.service.buildInfo().isEngineerMode() ? QStringLiteral("MZ350-ENG")
                                                  : QStringLiteral("MZ350"));

    ASSERT_TRUE(link.connectAndSync());
    // The whole list is compared, so an extra, missing or reordered state fails the test.
    EXPECT_EQ(link.states,
        (QStringList {
            QStringLiteral("begin"), QStringLiteral("success"), QStringLiteral("complete") }));
    const sim::ProcessorState state = link.processor->state();
    EXPECT_EQ(link.service.currentMode(), 3);
    EXPECT_EQ(link.engine.deviceMode(), 3);
    for (std::size_t b = 0; b < 11; ++b)
        EXPECT_EQ(sectionBytes(link.service.singTree(), b), state.modes[3][b]) << "block " << b;
    // Block 0 is enough for the dance tree, because it is where the seeded state makes the two
    // sets differ. Had the sing set been loaded twice, the gain would read -40 instead of 30.
    EXPECT_EQ(sectionBytes(link.service.danceTree(), 0), state.modes[14][0]);
    EXPECT_EQ(link.service.singTree().fieldAs<model::EqField>("music.eq.0")->value.gain, -40);
    EXPECT_EQ(link.service.danceTree().fieldAs<model::EqField>("music.eq.0")->value.gain, 30);
    EXPECT_EQ(link.service.fieldValue("system.mscVol"), 42);
    EXPECT_EQ(link.service.speakerNames().size(), 11);
    EXPECT_EQ(link.service.speakerNames().front(), QStringLiteral("00 ----"));
}

TEST(SimSession, LiveWritesReachTheStoredBlock)
{
    SimLink link(distinctState());
    ASSERT_TRUE(link.connectAndSync());
    link.service.setFieldValue("system.mscVol", 77);
    // This is a reference into the session's own tree, so the assignments below change only the
    // local value. The writeField call afterwards is what sends the band, with gain and bypass
    // together.
    model::EqBand &band = link.service.info().fieldAs<model::EqField>("music.eq.5")->value;
    band.gain = -30;
    band.setBypassed(true);
    link.service.writeField("music.eq.5");
    // Neither write above is awaited, so the link has to settle before the stored blocks are read.
    ASSERT_TRUE(link.settle());
    const sim::ProcessorState state = link.processor->state();
    EXPECT_EQ(state.modes[3][10].mid(0, 2), word(77));
    // A band takes 8 bytes, so band 5 covers bytes 40 to 47 of block 0.
    EXPECT_EQ(state.modes[3][0].mid(5 * 8, 8),
        toQ(model::encodeField(*link.service.info().field("music.eq.5"))));
}

TEST(SimSession, OpeningAPresetFileWritesBlocksOfBothSets)
{
    SimLink link(distinctState());
    ASSERT_TRUE(link.connectAndSync());
    model::ParameterTree sing = model::createParameterTree();
    model::ParameterTree dance = model::createParameterTree();
    // The two trees get different gains in the same band, so swapping the sets while opening the
    // file would be caught.
    sing.fieldAs<model::EqField>("lr.eq.4")->value.gain = -90;
    dance.fieldAs<model::EqField>("lr.eq.4")->value.gain = 45;
    sing.fieldAs<model::ValueField>("rec1.vol")->value = 12;
    const auto file = model::writePresetFile(sing, dance);
    ASSERT_TRUE(file.isOk());
    link.files.files.insert(QStringLiteral("p.sp"), toQ(file.value()));
    // Taken before the file is opened, to show later that opening it leaves the system block
    // alone.
    const QByteArray systemBefore = link.processor->state().modes[3][10];

    EXPECT_EQ(QCoro::waitFor(link.service.presetFiles().handleOpenProfile(QStringLiteral("p.sp"))),
        (device::SessionReport { device::SessionOutcome::OpenSucceeded, {} }));
    const sim::ProcessorState state = link.processor->state();
    // Stops at block 9: the preset replaces blocks 0 to 9 of both sets, while block 10 must keep
    // what the processor already held.
    for (std::size_t b = 0; b < 10; ++b) {
        EXPECT_EQ(state.modes[3][b], sectionBytes(sing, b)) << "sing block " << b;
        EXPECT_EQ(state.modes[14][b], sectionBytes(dance, b)) << "dance block " << b;
    }
    EXPECT_EQ(state.modes[3][10], systemBefore);
    EXPECT_EQ(link.service.singTree().fieldAs<model::EqField>("lr.eq.4")->value.gain, -90);
    EXPECT_EQ(link.service.danceTree().fieldAs<model::EqField>("lr.eq.4")->value.gain, 45);
}

TEST(SimSession, UnplugLosesTheLinkAndReplugSynchronisesAgain)
{
    SimLink link(distinctState());
    // What the shell does on a loss: reconnect in the background.
    QObject::connect(
        &link.connection, &device::DeviceConnection::connectionLost, &link.connection, [&link] {
            // The task is started without blocking, since this runs inside a signal handler. The
            // empty callback drops the result; the test watches the states instead.
            QCoro::connect(link.connection.connect({ QStringLiteral("hid"), true }),
                &link.connection, [](const device::Result<void> &) {});
        });
    ASSERT_TRUE(link.connectAndSync());
    // Unlocks the installer lock first, otherwise the check that a loss locks it again would pass
    // without proving anything.
    ASSERT_TRUE(QCoro::waitFor(link.service.verifyPassword(0, QStringLiteral("0000"))).value());
    ASSERT_TRUE(link.service.installerLock().isAuthenticated());

    sim::SimKnobs knobs = link.knobs();
    knobs.unplugAfter = 0; // the next packet, a keep-alive on the idle link
    link.setKnobs(knobs);
    ASSERT_TRUE(spinUntil([&link] { return !link.lostMessages.isEmpty(); }, 5000));
    EXPECT_EQ(link.lostMessages, QStringList { QStringLiteral("msg.device_disconnected") });
    EXPECT_FALSE(link.service.installerLock().isAuthenticated());
    EXPECT_FALSE(link.connection.connected());

    // Changed while unplugged: the fresh synchronisation must bring it in.
    sim::ProcessorState state = link.processor->state();
    state.modes[3][10].replace(0, 2, word(99));
    link.processor->setState(state);
    // The condition is never true, so this simply runs the event loop for 100 ms with the unit
    // still unplugged, giving the background reconnect time to meet a missing device.
    spinUntil([] { return false; }, 100);
    link.processor->replug();
    // The first "complete" came from the initial connect, so the second one marks the end of the
    // new synchronisation. Its three states start at index 3.
    ASSERT_TRUE(
        spinUntil([&link] { return link.states.count(QStringLiteral("complete")) == 2; }, 10000));
    EXPECT_EQ(link.states.mid(3),
        (QStringList {
            QStringLiteral("begin"), QStringLiteral("success"), QStringLiteral("complete") }));
    EXPECT_TRUE(link.connection.connected());
    EXPECT_EQ(link.service.fieldValue("system.mscVol"), 99);
    // Failed attempts while unplugged must not report the loss again, and reconnecting must not
    // restore the installer's authentication.
    EXPECT_EQ(link.lostMessages.size(), 1);
    EXPECT_FALSE(link.service.installerLock().isAuthenticated());
}

TEST(SimSession, DroppedAndCorruptedRepliesEndTheSyncWithoutHanging)
{
    // A read whose reply never came or came spoilt is sent again, so isolated faults cost no
    // sync; a fault on every reply fails it.
    struct Case
    {
        // A value of N affects one reply in N, and 0 turns the fault off: { 7, 0 } drops each
        // seventh reply and spoils none, while { 0, 1 } spoils them all.
        const char *name;
        int dropEvery;
        int corruptEvery;
        const char *syncState;
    };
    const Case cases[] = { { "dropped", 7, 0, "success" }, { "corrupted", 0, 5, "success" },
        { "all corrupted", 0, 1, "fail" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh link per case starts with an empty state list, so the wait for "complete" cannot
        // be satisfied by an earlier case.
        SimLink link(distinctState());
        sim::SimKnobs knobs = link.knobs();
        knobs.dropEvery = c.dropEvery;
        knobs.corruptEvery = c.corruptEvery;
        link.setKnobs(knobs);
        // Retrying connects get past a spoiled Identify answer.
        ASSERT_TRUE(
            QCoro::waitFor(link.connection.connect({ QStringLiteral("hid"), true })).isOk());
        ASSERT_TRUE(
            spinUntil([&link] { return link.states.contains(QStringLiteral("complete")); }, 20000));
        // "complete" arrives after a failed synchronisation too, so the outcome is read from the
        // entry between "begin" and "complete". value() gives an empty string if that entry is
        // absent, which fails the comparison rather than the process.
        EXPECT_EQ(link.states.value(1), QString::fromLatin1(c.syncState));

        // The link still works once the replies are clean again.
        knobs.dropEvery = 0;
        knobs.corruptEvery = 0;
        link.setKnobs(knobs);
        ASSERT_TRUE(link.settle());
        EXPECT_TRUE(QCoro::waitFor(link.service.synchronize()));
        EXPECT_EQ(sectionBytes(link.service.singTree(), 0), link.processor->state().modes[3][0]);
    }
}

TEST(SimSession, PasswordsAndModeSaveAgainstTheSimulator)
{
    SimLink link;
    ASSERT_TRUE(link.connectAndSync());
    // Role 0 and role 2 feed separate flags, isAuthenticated and isRoleAuthenticated, so a wrong
    // password is tried for each and both must stay false.
    const std::pair<int, const char *> wrong[] = { { 0, "1111" }, { 2, "123456" } };
    for (const auto &[role, password] : wrong)
        EXPECT_FALSE(
            QCoro::waitFor(link.service.verifyPassword(role, QString::fromLatin1(password)))
                .value());
    EXPECT_FALSE(link.service.installerLock().isAuthenticated());
    EXPECT_FALSE(link.service.installerLock().isRoleAuthenticated());

    EXPECT_TRUE(QCoro::waitFor(link.service.verifyPassword(0, QStringLiteral("0000"))).value());
    EXPECT_TRUE(link.service.installerLock().isAuthenticated());
    EXPECT_FALSE(link.service.installerLock().isRoleAuthenticated());

    const auto change = [&link](int type, const char *oldPw, const char *newPw) {
        // The new password is passed twice, so a mismatch between the two entries is not covered
        // here.
        return QCoro::waitFor(link.service.submitPasswordChange({ type, QString::fromLatin1(oldPw),
                                  QString::fromLatin1(newPw), QString::fromLatin1(newPw) }))
            .value();
    };
    const auto key = [](device::SessionOutcome outcome) { return device::messageKey(outcome); };
    EXPECT_EQ(key(change(1, "111111", "123456")), QStringLiteral("msg.changePassword.fail"));
    EXPECT_EQ(key(change(1, "000000", "123456")), QStringLiteral("msg.changePassword.success"));
    EXPECT_EQ(link.processor->state().userPassword, QStringLiteral("123456"));
    // Change type 1 alters the password that role 2 checks; the numbers differ between the two
    // calls. The old password must now be refused and the new one accepted.
    EXPECT_FALSE(QCoro::waitFor(link.service.verifyPassword(2, QStringLiteral("000000"))).value());
    EXPECT_TRUE(QCoro::waitFor(link.service.verifyPassword(2, QStringLiteral("123456"))).value());
    EXPECT_TRUE(link.service.installerLock().isRoleAuthenticated());

    // A guest may not store a mode; an administrator may.
    EXPECT_EQ(key(QCoro::waitFor(link.service.modes().handleWriteMode(5))),
        QStringLiteral("msg.guestSave"));
    // Passing the role 2 password was not enough to store a mode. The identical call succeeds once
    // this field is 1, so the field decides it.
    link.service.setFieldValue("system.sysAuthorityCtrl", 1);
    EXPECT_EQ(key(QCoro::waitFor(link.service.modes().handleWriteMode(5))),
        QStringLiteral("msg.writeProfile.success"));
    EXPECT_EQ(link.processor->state().currentMode, 5);
    EXPECT_EQ(link.service.currentMode(), 5);

    // Disconnecting clears both flags, and a save attempted afterwards returns false.
    QCoro::waitFor(link.service.disconnect());
    EXPECT_FALSE(link.service.installerLock().isAuthenticated());
    EXPECT_FALSE(link.service.installerLock().isRoleAuthenticated());
    EXPECT_FALSE(QCoro::waitFor(link.service.saveMode(5)));
}

TEST(SimSession, AUnitWaitingForFirmwareBlocksConnecting)
{
    SimLink link;
    sim::SimKnobs knobs = link.knobs();
    knobs.firmwareModePresent = true;
    link.setKnobs(knobs);
    // Connects without retrying, so the refusal comes back as an error at once, and no
    // synchronisation state may have been reported.
    EXPECT_EQ(QCoro::waitFor(link.connection.connect({ QStringLiteral("hid"), false })).error(),
        QStringLiteral("device in firmware update mode"));
    EXPECT_FALSE(link.connection.connected());
    EXPECT_TRUE(link.states.isEmpty());

    knobs.firmwareModePresent = false;
    link.setKnobs(knobs);
    // The same link object must connect normally after the refusal, so the failed attempt may
    // leave nothing behind that blocks it.
    EXPECT_TRUE(link.connectAndSync());
}
