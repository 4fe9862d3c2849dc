/*
 * Tests the Main, Surround, Center and subwoofer panels by giving their controls real user input
 * and reading the result from the processor's tree and, in places, from the local one. Tables of
 * edits are run in the sing and dance families on new rigs; further tests cover auto EQ locking,
 * reset, undo, the limits between the two subwoofer filters and the names given to screen readers.
 * An edit needs rig.link.settle() before the processor's copy is read, while reset and undo are
 * awaited through frequenciesSent. Stored numbers are scaled: frequencies in tenths of a hertz,
 * delays in tenths of a millisecond.
 */
#include "model/eq/eqband.h"
#include "model/eq/eqtables.h"
#include "tests/support/panelfixture.h"
#include "tests/ui/panelchecks.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/selector.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/volumeslider.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqhistory.h"
#include "ui/eq/eqpanel.h"
#include "ui/eq/qtdebouncetimer.h"
#include "ui/panels/musicpanel.h"
#include "ui/panels/outputpanel.h"
#include "ui/panels/slopedropdown.h"
#include "ui/panels/subwooferpanel.h"
#include "ui/text/text.h"

#include <QAccessibleActionInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace paneltest;
using ui::OutputPanel;
using ui::SubwooferPanel;
using OutputRig = PanelRig<OutputPanel>;
using SubRig = PanelRig<SubwooferPanel>;

namespace {

// Looks a control up by its field path and names the path if there is none. EXPECT is used because
// ASSERT cannot appear in a function that returns a value, so the caller still gets the null
// pointer.
template<typename Panel, typename Control>
Control *find(PanelRig<Panel> &rig, const std::string &path)
{
    // The template keyword is needed because the type of rig depends on Panel; without it the <
    // would be read as less-than.
    auto *control = rig.template control<Control>(path.c_str());
    EXPECT_NE(control, nullptr) << path;
    return control;
}

// A click on a slider's track at its maximum end (the handle follows the pointer there).
void clickTrackEnd(ui::SliderControl *slider)
{
    ui::SliderTrack *track = slider->track();
    // The last column inside the widget is width - 1, for example 99 on a track 100 pixels wide; a
    // click at width would fall outside.
    QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(track->width() - 1, track->height() / 2));
}

// What a screen reader says a control is called: its name, or for a drop-down (which Qt names
// by its current entry) the label related to it.
QString spokenName(QWidget *widget)
{
    // A widget without an accessible interface gives an empty name, which then fails the
    // comparison in the test instead of crashing it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        return {};
    if (accessible->role() != QAccessible::ComboBox)
        return accessible->text(QAccessible::Name);
    // The loop returns in its first pass, so the first related label counts. A drop-down without a
    // label falls through to the empty string.
    for (const auto &[other, relation] : accessible->relations(QAccessible::Label))
        return other->text(QAccessible::Name);
    return {};
}

// The data that sets one output panel apart from the others, so that one table of edits can serve
// all three. Volume and delay members are appended to the section, while the mute and bypass
// fields are full paths, because they live under "system".
struct OutputChannel
{
    OutputPanel::Channel channel;
    std::string section;
    std::string bypass;
    // Per volume: member, mute field, delay member.
    std::vector<std::array<std::string, 3>> outputs;
};

// Built on the first call and kept for the whole run, so references to the entries stay valid.
// Main and Surround share member names such as lchVol, which the section tells apart, but their
// mute fields have names of their own. Center has a single output.
const std::vector<OutputChannel> &outputChannels()
{
    static const std::vector<OutputChannel> channels = {
        { OutputPanel::Channel::Main, "lr", "system.lrchBypassed",
            { { "lchVol", "system.lchMute", "lchDelay" },
                { "rchVol", "system.rchMute", "rchDelay" } } },
        { OutputPanel::Channel::Surround, "surround", "system.schBypassed",
            { { "lchVol", "system.slchMute", "lchDelay" },
                { "rchVol", "system.srchMute", "rchDelay" } } },
        { OutputPanel::Channel::Center, "center", "system.cchBypassed",
            { { "vol", "system.cchMute", "delay" } } },
    };
    return channels;
}

// One user input on every control of a Main, Surr or Center panel and what it stores.
std::vector<Edit<OutputPanel>> outputEdits(const OutputChannel &channel)
{
    using R = OutputRig;
    // The helpers below copy this prefix, because the edits that use them run after this function
    // has returned.
    const std::string s = channel.section + '.';
    const auto level = [s](R &r, const char *member) {
        return find<OutputPanel, ui::DeVolumeSlider>(r, s + member);
    };
    const auto named = [s](R &r, const char *member) {
        return find<OutputPanel, ui::NamedSlider>(r, s + member);
    };
    // The expected values show how the controls scale what is typed. On the threshold's line scale
    // -20 is stored as (-20 - 14) * 10 = -340, and a release of 300 is stored as 30. A single step
    // up moves the ratio from 10 to 11.
    std::vector<Edit<OutputPanel>> edits = {
        { "Music Vol: click at the track's top end", s + "mscVol",
            [level](R &r) { clickTrackEnd(level(r, "mscVol")); }, 200 },
        { "Music Vol: polarity button", s + "mscVol.phase",
            [level](
                R &r) { QTest::mouseClick(level(r, "mscVol")->polarityButton(), Qt::LeftButton); },
            1 },
        { "Mic Vol: 150 typed", s + "micVol",
            [level](R &r) { type(level(r, "micVol"), QStringLiteral("150")); }, 150 },
        { "Echo Vol: Up key", s + "echoVol",
            [level](R &r) { QTest::keyClick(level(r, "echoVol"), Qt::Key_Up); }, 1 },
        { "Rev Vol: accessibility value", s + "revVol",
            [level](R &r) { setAccessibleValue(level(r, "revVol"), 120); }, 120 },
        { "Rev Vol: Space flips polarity", s + "revVol.phase",
            [level](R &r) { QTest::keyClick(level(r, "revVol"), Qt::Key_Space); }, 1 },
        { "Thrsh: -20 typed on the line scale", s + "compThrsh",
            [named](R &r) { type(named(r, "compThrsh"), QStringLiteral("-20")); }, -340 },
        { "Attack: wheel up", s + "compAttack",
            [named](R &r) { EXPECT_TRUE(wheel(named(r, "compAttack"), 120)); }, 2 },
        { "Release: 300 typed", s + "compRelease",
            [named](R &r) { type(named(r, "compRelease"), QStringLiteral("300")); }, 30 },
        { "Ratio: Up key", s + "compRatio",
            [named](R &r) { QTest::keyClick(named(r, "compRatio"), Qt::Key_Up); }, 11 },
        { "HPF slope: Down key", s + "hpfSlope",
            [s](R &r) {
                // Down selects the next entry of the drop-down, from index 0 to 1, and the index
                // is what gets stored.
                QTest::keyClick(
                    find<OutputPanel, ui::SlopeDropDown>(r, s + "hpfSlope"), Qt::Key_Down);
            },
            1 },
        { "HPF: 155 Hz typed", s + "hpfFreq",
            [s](R &r) {
                // 155 Hz lies between two table entries and goes to the upper one, 157.0 Hz,
                // stored as 1570.
                type(find<OutputPanel, ui::FreqSlider>(r, s + "hpfFreq"), QStringLiteral("155"));
            },
            1570 },
        { "EQ bar 2: wheel up", s + "eq.2",
            [](R &r) { EXPECT_TRUE(wheel(r.panel->eqPanel()->bar(2), 120)); }, 1 },
        { "bypass", channel.bypass,
            [](R &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
    };
    // Adds the volume, mute and delay edits for each output: two rounds for Main and Surround, one
    // for Center.
    for (std::size_t index = 0; index < channel.outputs.size(); ++index) {
        // These strings last for one round of the loop, so the lambdas below capture copies of
        // them.
        const std::string volume = s + channel.outputs[index][0];
        const std::string mute = channel.outputs[index][1];
        const std::string delay = s + channel.outputs[index][2];
        const auto slider
            = [volume](R &r) { return find<OutputPanel, ui::VolumeSlider>(r, volume); };
        const auto delaySlider
            = [delay](R &r) { return find<OutputPanel, ui::NamedSlider>(r, delay); };
        // The two outputs get different kinds of input, so a panel with both covers wheel, mouse
        // and typing on the first and keys and accessibility on the second. Center gets just the
        // first set.
        if (index == 0) {
            edits.push_back({ "first volume: wheel up", volume,
                [slider](R &r) { EXPECT_TRUE(wheel(slider(r), 120)); }, 1 });
            edits.push_back({ "first volume: mute button", mute,
                [slider](R &r) { QTest::mouseClick(slider(r)->muteButton(), Qt::LeftButton); },
                1 });
            // The delay is stored in tenths of a millisecond, so 50 becomes 500.
            edits.push_back({ "first delay: 50 ms typed", delay,
                [delaySlider](R &r) { type(delaySlider(r), QStringLiteral("50")); }, 500 });
        } else {
            edits.push_back({ "second volume: Up key", volume,
                [slider](R &r) { QTest::keyClick(slider(r), Qt::Key_Up); }, 1 });
            edits.push_back({ "second volume: Space mutes", mute,
                [slider](R &r) { QTest::keyClick(slider(r), Qt::Key_Space); }, 1 });
            // An accessibility value is in the displayed unit, like a typed one: 30 ms becomes
            // 300.
            edits.push_back({ "second delay: accessibility value", delay,
                [delaySlider](R &r) { setAccessibleValue(delaySlider(r), 30); }, 300 });
        }
    }
    return edits;
}

} // namespace

// Every control of Main, Surr and Center, in the sing and in the dance family: the dance family
// has output sections of its own, so an edit there leaves the sing tree alone.
TEST(OutputPanel, EveryControlSendsItsFieldInSingAndDance)
{
    for (const OutputChannel &channel : outputChannels()) {
        SCOPED_TRACE(channel.section);
        // The edits take the rig as an argument and hold no rig of their own, so the same list
        // serves both families.
        const auto edits = outputEdits(channel);
        for (const int singMode : { 0, 1 }) {
            SCOPED_TRACE(singMode == 0 ? "sing" : "dance");
            // Three channels in two families make six rigs, each starting from its defaults.
            OutputRig rig(singMode, channel.channel);
            runEdits(rig, edits);
            // The table toggles bypass before the volume, mute and delay edits, so this also shows
            // that those leave it on.
            EXPECT_TRUE(rig.panel->curve()->isBypassed());
            if (singMode == 1) {
                const model::ParameterTree &sing = rig.link.service.singTree();
                // A sample of fields that the edits have just set to 1570, 1, 200 and 1 in the
                // dance family. In the sing tree they must still have their defaults.
                expectStored(sing,
                    { { channel.section + ".hpfFreq", 100 }, { channel.section + ".hpfSlope", 0 },
                        { channel.section + ".mscVol", 0 }, { channel.section + ".eq.2", 0 } });
            }
        }
    }
}

// Auto EQ mode locks the mix levels, the EQ and the HPF group; the channel volumes and mutes, the
// delays and the compressor still respond.
TEST(OutputPanel, AutoEqLocksLevelsEqAndHpfButNotVolumesDelaysOrCompressor)
{
    using R = OutputRig;
    // The first six cases are locked and expect the default, which for the HPF is 100 and not 0.
    // The last five must still respond. A locked wheel() has its result ignored, while the
    // volume's is expected to be true.
    const struct
    {
        const char *name;
        std::string path;
        std::function<void(R &)> input;
        int expected; // what is stored afterwards
    } cases[] = {
        { "Music Vol wheel", "lr.mscVol",
            [](R &r) { wheel(r.control<ui::DeVolumeSlider>("lr.mscVol"), 120); }, 0 },
        { "Music Vol polarity", "lr.mscVol.phase",
            [](R &r) {
                QTest::mouseClick(
                    r.control<ui::DeVolumeSlider>("lr.mscVol")->polarityButton(), Qt::LeftButton);
            },
            0 },
        { "Rev Vol key", "lr.revVol",
            [](R &r) { QTest::keyClick(r.control<ui::DeVolumeSlider>("lr.revVol"), Qt::Key_Up); },
            0 },
        { "EQ bar wheel", "lr.eq.3", [](R &r) { wheel(r.panel->eqPanel()->bar(3), 120); }, 0 },
        { "HPF slope key", "lr.hpfSlope",
            [](R &r) {
                QTest::keyClick(r.control<ui::SlopeDropDown>("lr.hpfSlope"), Qt::Key_Down);
            },
            0 },
        { "HPF key", "lr.hpfFreq",
            [](R &r) { QTest::keyClick(r.control<ui::FreqSlider>("lr.hpfFreq"), Qt::Key_Up); },
            100 },
        { "L Vol wheel", "lr.lchVol",
            [](R &r) { EXPECT_TRUE(wheel(r.control<ui::VolumeSlider>("lr.lchVol"), 120)); }, 1 },
        { "R Vol mute", "system.rchMute",
            [](R &r) {
                QTest::mouseClick(
                    r.control<ui::VolumeSlider>("lr.rchVol")->muteButton(), Qt::LeftButton);
            },
            1 },
        { "L Delay typed", "lr.lchDelay",
            [](R &r) { type(r.control<ui::NamedSlider>("lr.lchDelay"), QStringLiteral("2.5")); },
            25 },
        { "R Delay key", "lr.rchDelay",
            [](R &r) { QTest::keyClick(r.control<ui::NamedSlider>("lr.rchDelay"), Qt::Key_Up); },
            1 },
        { "Ratio typed", "lr.compRatio",
            [](R &r) { type(r.control<ui::NamedSlider>("lr.compRatio"), QStringLiteral("4")); },
            40 },
    };
    // One rig serves all the cases. That works because no two of them write the same field, so a
    // case cannot disturb the expected value of another.
    OutputRig rig(0, OutputPanel::Channel::Main);
    rig.link.service.trees().setSubControlMode(1);
    // The mode has to be in force before the first input, or the first locked case could still get
    // through.
    ASSERT_TRUE(rig.link.settle());
    EXPECT_TRUE(rig.panel->curve()->isAutoEq());
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.input(rig);
        ASSERT_TRUE(rig.link.settle());
        // Both copies are compared: the processor's shows what was sent, and the local one would
        // reveal a refused edit that had still changed the panel's side.
        EXPECT_EQ(number(rig.processorTree(), entry.path), entry.expected);
        EXPECT_EQ(number(rig.link.service.info(), entry.path), entry.expected);
    }
}

// Follows one field in both directions: 123 set from outside reads "12.3", and 50 typed is stored
// as 500 and reads "50.0".
TEST(OutputPanel, DelayReadsTenthsAsMillisecondsWithOneDecimal)
{
    OutputRig rig(0, OutputPanel::Channel::Main);
    rig.link.service.setFieldValue("lr.lchDelay", 123);
    ASSERT_TRUE(rig.link.settle());
    auto *delay = rig.control<ui::NamedSlider>("lr.lchDelay");
    EXPECT_EQ(delay->displayText(), QStringLiteral("12.3"));
    EXPECT_EQ(delay->unit(), QStringLiteral("ms"));
    type(delay, QStringLiteral("50"));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(number(rig.processorTree(), "lr.lchDelay"), 500);
    EXPECT_EQ(delay->displayText(), QStringLiteral("50.0"));
    type(delay, QStringLiteral("500"));
    ASSERT_TRUE(rig.link.settle());
    // 500 ms would be 5000, but the slider stops at its maximum of 1200, which is 120.0 ms. An
    // entry that is too large is limited and not rejected.
    EXPECT_EQ(number(rig.processorTree(), "lr.lchDelay"), 1200);
}

// A mute set from elsewhere (the left bar, another client) shows on the panel's button.
TEST(OutputPanel, MuteFieldShowsOnItsVolume)
{
    OutputRig rig(0, OutputPanel::Channel::Surround);
    // The volume is in the surround section but its mute is system.srchMute, so the panel has to
    // connect two fields from different sections in one control.
    auto *volume = rig.control<ui::VolumeSlider>("surround.rchVol");
    ASSERT_FALSE(volume->isMuted());
    rig.link.service.setFieldValue("system.srchMute", 1);
    // There is no settle before this check: the button must follow the local field at once,
    // without a round trip to the processor.
    EXPECT_TRUE(volume->isMuted());
    // The left volume has a mute field of its own and must not react to the right one's.
    EXPECT_FALSE(rig.control<ui::VolumeSlider>("surround.lchVol")->isMuted());
    QTest::mouseClick(volume->muteButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());
    // The click has to toggle from the state that was set from outside. A button that had missed
    // that change would have sent 1 again.
    EXPECT_EQ(number(rig.processorTree(), "system.srchMute"), 0);
}

// Reset puts back the bands and the HPF frequency but leaves the slope the user chose. All three
// are moved away from their defaults first, so that both the resetting and the keeping can be
// seen.
TEST(OutputPanel, ResetSendsDefaultBandsAndOpensTheHpfKeepingItsSlope)
{
    for (const OutputChannel &channel : outputChannels()) {
        SCOPED_TRACE(channel.section);
        OutputRig rig(0, channel.channel);
        const std::string s = channel.section + '.';
        auto *hpf = rig.control<ui::FreqSlider>((s + "hpfFreq").c_str());
        type(hpf, QStringLiteral("155"));
        // Moves the slope from 0 to 1, the value that must survive the reset.
        QTest::keyClick(rig.control<ui::SlopeDropDown>((s + "hpfSlope").c_str()), Qt::Key_Down);
        EXPECT_TRUE(wheel(rig.panel->eqPanel()->bar(1), 120));
        ASSERT_TRUE(rig.link.settle());
        ASSERT_EQ(number(rig.processorTree(), s + "eq.1"), 1);

        // Created before the click, so that the signal cannot be missed; after it the processor's
        // tree holds the complete reset.
        QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
        QTest::mouseClick(rig.bar->resetButton(), Qt::LeftButton);
        ASSERT_TRUE(sent.wait());

        const model::ParameterTree stored = rig.processorTree();
        // The number of bands differs between channels: ten for Main, seven for Surround and
        // Center. The loop takes the panel's own count, which the next line checks against the
        // expected one.
        const std::size_t bands = rig.panel->eqInfoList().size();
        EXPECT_EQ(bands, channel.channel == OutputPanel::Channel::Main ? 10U : 7U);
        for (std::size_t position = 0; position < bands; ++position) {
            const std::string path = s + "eq." + std::to_string(position);
            EXPECT_EQ(stored.fieldAs<model::EqField>(path)->value,
                model::defaultBand(channel.section, position))
                << path;
        }
        EXPECT_EQ(number(stored, s + "hpfFreq"), 100);
        // Still the 1 set by the Down key, not the default 0.
        EXPECT_EQ(number(stored, s + "hpfSlope"), 1);
        EXPECT_EQ(hpf->displayText(), QStringLiteral("OFF"));
    }
}

// Undo after a slope change puts the slope back on the processor with the rest of the list.
TEST(OutputPanel, UndoRestoresAndResendsTheSlope)
{
    OutputRig rig(0, OutputPanel::Channel::Center);
    // The history's time stands still until the test moves it, so the gap between two records does
    // not depend on how fast the test runs.
    std::chrono::milliseconds now { 0 };
    rig.panel->setHistoryFactory([&now](std::vector<model::FieldPtr> fields,
                                     std::function<void()> update, QObject *context) {
        return ui::createPanelHistory(std::move(fields), std::move(update), context,
            std::make_unique<ui::QtDebounceTimer>(), [&now] { return now; });
    });
    // Moves the clock two seconds on, then runs the event loop until the real debounce timer has
    // let the pending record be taken.
    const auto settleHistory = [&] {
        now += std::chrono::seconds(2);
        return sessiontest::spinUntil([&] { return !rig.panel->history().isRecordPending(); });
    };
    // Records the untouched state before the slope changes; without it the undo below would have
    // nothing to return to.
    ASSERT_TRUE(settleHistory());
    auto *slope = rig.control<ui::SlopeDropDown>("center.hpfSlope");
    QTest::keyClick(slope, Qt::Key_Down);
    // The new slope must be in a record before undo is clicked. The settle after it then brings
    // the 1 to the processor, so the later 0 is clearly the work of the undo.
    ASSERT_TRUE(settleHistory());
    ASSERT_TRUE(rig.link.settle());
    ASSERT_EQ(number(rig.processorTree(), "center.hpfSlope"), 1);

    QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.bar->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());
    EXPECT_EQ(number(rig.processorTree(), "center.hpfSlope"), 0);
    // The drop-down must show the restored slope as well, not just the processor.
    EXPECT_EQ(slope->currentIndex(), 0);
}

// Runs one input per field of the subwoofer panel in both families. The toggles are inverted: they
// start checked with their field at 0, so a click unchecks them and stores 1.
TEST(SubwooferPanel, EveryControlSendsItsFieldInSingAndDance)
{
    using R = SubRig;
    const auto level = [](R &r, const char *path) { return r.control<ui::DeVolumeSlider>(path); };
    const auto named = [](R &r, const char *path) { return r.control<ui::NamedSlider>(path); };
    const auto toggle = [](R &r, const char *path) { return r.control<ui::ToggleItem>(path); };
    // The LPF starts at 3030. One step down is the entry before it in the frequency table, worked
    // out from the code so that the test does not repeat a table value.
    const int lpfStepDown = model::frequencyFromCode(model::codeFromFrequency(3030) - 1);
    // Some scales differ from a plain factor of ten: 0 on the threshold's line scale is stored as
    // (0 - 14) * 10 = -140, an attack of 2.5 as 5, and a ratio of 20 as 110, although 4 gives 40
    // on the Main panel.
    const std::vector<Edit<SubwooferPanel>> edits = {
        { "polarity: 180° clicked", "subwoofer.polarity",
            [](R &r) {
                QTest::mouseClick(
                    r.control<ui::Selector>("subwoofer.polarity")->widgetAt(1), Qt::LeftButton);
            },
            1 },
        { "Music Vol: wheel up", "subwoofer.mscVol",
            [level](R &r) { EXPECT_TRUE(wheel(level(r, "subwoofer.mscVol"), 120)); }, 1 },
        { "Music Vol: Space flips polarity", "subwoofer.mscVol.phase",
            [level](R &r) { QTest::keyClick(level(r, "subwoofer.mscVol"), Qt::Key_Space); }, 1 },
        { "Mic Vol: click at the track's top end", "subwoofer.micVol",
            [level](R &r) { clickTrackEnd(level(r, "subwoofer.micVol")); }, 200 },
        { "Mic Vol: polarity button", "subwoofer.micVol.phase",
            [level](R &r) {
                QTest::mouseClick(level(r, "subwoofer.micVol")->polarityButton(), Qt::LeftButton);
            },
            1 },
        { "Sub Vol: Up key", "subwoofer.vol",
            [](R &r) { QTest::keyClick(r.control<ui::VolumeSlider>("subwoofer.vol"), Qt::Key_Up); },
            1 },
        { "Sub Vol: mute button", "system.subMute",
            [](R &r) {
                QTest::mouseClick(
                    r.control<ui::VolumeSlider>("subwoofer.vol")->muteButton(), Qt::LeftButton);
            },
            1 },
        { "Sub Delay: 12.5 ms typed", "subwoofer.delay",
            [named](R &r) { type(named(r, "subwoofer.delay"), QStringLiteral("12.5")); }, 125 },
        { "Thrsh: 0 typed on the line scale", "subwoofer.compThrsh",
            [named](R &r) { type(named(r, "subwoofer.compThrsh"), QStringLiteral("0")); }, -140 },
        { "Attack: 2.5 typed", "subwoofer.compAttack",
            [named](R &r) { type(named(r, "subwoofer.compAttack"), QStringLiteral("2.5")); }, 5 },
        { "Release: wheel up", "subwoofer.compRelease",
            [named](R &r) { EXPECT_TRUE(wheel(named(r, "subwoofer.compRelease"), 120)); }, 2 },
        { "Ratio: 20 typed", "subwoofer.compRatio",
            [named](R &r) { type(named(r, "subwoofer.compRatio"), QStringLiteral("20")); }, 110 },
        { "HPF slope: End key", "subwoofer.hpfSlope",
            [](R &r) {
                // End jumps to the last entry. The 4 expected for it means that the slopes run
                // from index 0 to 4.
                QTest::keyClick(r.control<ui::SlopeDropDown>("subwoofer.hpfSlope"), Qt::Key_End);
            },
            4 },
        { "LPF slope: Down key", "subwoofer.lpfSlope",
            [](R &r) {
                QTest::keyClick(r.control<ui::SlopeDropDown>("subwoofer.lpfSlope"), Qt::Key_Down);
            },
            1 },
        { "HPF: 40 Hz typed snaps up to the table", "subwoofer.hpfFreq",
            [](R &r) {
                // 40 Hz goes up to the next table entry, 40.1 Hz. That is far below the LPF's
                // 303.0 Hz, so the limit between the two filters does not come into play.
                type(r.control<ui::FreqSlider>("subwoofer.hpfFreq"), QStringLiteral("40"));
            },
            401 },
        { "LPF: wheel down one table step", "subwoofer.lpfFreq",
            [](R &r) { EXPECT_TRUE(wheel(r.control<ui::FreqSlider>("subwoofer.lpfFreq"), -120)); },
            lpfStepDown },
        { "Music toggle: click unchecks", "subwoofer.subCtrlMscCh",
            [toggle](
                R &r) { QTest::mouseClick(toggle(r, "subwoofer.subCtrlMscCh"), Qt::LeftButton); },
            1 },
        { "Main toggle: click", "subwoofer.subCtrlLrCh",
            [toggle](
                R &r) { QTest::mouseClick(toggle(r, "subwoofer.subCtrlLrCh"), Qt::LeftButton); },
            1 },
        { "Surr toggle: click", "subwoofer.subCtrlSCh",
            [toggle](
                R &r) { QTest::mouseClick(toggle(r, "subwoofer.subCtrlSCh"), Qt::LeftButton); },
            1 },
        { "Center toggle: click", "subwoofer.subCtrlCCh",
            [toggle](
                R &r) { QTest::mouseClick(toggle(r, "subwoofer.subCtrlCCh"), Qt::LeftButton); },
            1 },
        { "Sub toggle: accessibility press", "subwoofer.subCtrlSubCh",
            [toggle](R &r) {
                // The wait that follows is needed because the check of the stored value would
                // otherwise run before the field has changed.
                press(toggle(r, "subwoofer.subCtrlSubCh"));
                // The press arrives as an animated click, a moment later.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&r] { return r.link.service.fieldValue("subwoofer.subCtrlSubCh") == 1; }));
            },
            1 },
        { "EQ bar 4: wheel up", "subwoofer.eq.4",
            [](R &r) { EXPECT_TRUE(wheel(r.panel->eqPanel()->bar(4), 120)); }, 1 },
        { "bypass", "system.subBypassed",
            [](R &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
    };
    for (const int singMode : { 0, 1 }) {
        SCOPED_TRACE(singMode == 0 ? "sing" : "dance");
        SubRig rig(singMode);
        runEdits(rig, edits);
        EXPECT_TRUE(rig.panel->curve()->isBypassed());
        // The click on the Center toggle stored 1, and 1 means unchecked.
        EXPECT_FALSE(rig.control<ui::ToggleItem>("subwoofer.subCtrlCCh")->isChecked());
        if (singMode == 1) {
            const model::ParameterTree &sing = rig.link.service.singTree();
            // The dance edits moved the LPF, its slope and the mic level; the sing tree must still
            // show the defaults of all three.
            expectStored(sing,
                { { "subwoofer.lpfFreq", 3030 }, { "subwoofer.lpfSlope", 0 },
                    { "subwoofer.micVol", 0 } });
        }
    }
}

// The HPF never rises above the LPF: the sliders, their value boxes and the curve handles are
// bounded by the other filter's current frequency. The processor keeps a frequency as its table
// code, so a value between two entries comes back as the upper one.
TEST(SubwooferPanel, HpfAndLpfCannotCross)
{
    SubRig rig(0);
    // Reads a field twice, first from the local tree and then from the processor. The two may
    // differ, because the local tree keeps the exact limit and the processor its nearest table
    // entry upwards.
    const auto stored = [&rig](const char *path) {
        return std::pair { number(rig.link.service.info(), path),
            number(rig.processorTree(), path) };
    };
    // Sends a frequency through the table code and back, which gives the value to expect on the
    // processor for one that may not be in the table.
    const auto onProcessor = [](int frequency) {
        return model::frequencyFromCode(model::codeFromFrequency(frequency));
    };
    auto *hpf = rig.control<ui::FreqSlider>("subwoofer.hpfFreq");
    auto *lpf = rig.control<ui::FreqSlider>("subwoofer.lpfFreq");
    // Lowers the LPF to 100.0 Hz. The HPF slider and the curve's handle must both take that as
    // their new maximum, so neither way of editing can pass it.
    rig.link.service.setFieldValue("subwoofer.lpfFreq", 1000);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(hpf->maximum(), 1000);
    // Stops the test here if the curve has no high-pass handle, since the next line dereferences
    // it.
    ASSERT_TRUE(rig.panel->curve()->highPass());
    EXPECT_EQ(rig.panel->curve()->highPass()->max, 1000);

    // 150 Hz would be 1500, above the limit of 1000, so the entry is cut to the limit itself and
    // not to a table value below it.
    type(hpf, QStringLiteral("150"));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(stored("subwoofer.hpfFreq"), std::pair(1000, onProcessor(1000)));
    // From the limit, neither a key step nor a wheel step may go further. The wheel's result is
    // not checked, just the value.
    QTest::keyClick(hpf, Qt::Key_Up);
    wheel(hpf, 120);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(stored("subwoofer.hpfFreq"), std::pair(1000, onProcessor(1000)));

    // Now the other direction: with the HPF at 80.0 Hz, the LPF must not go below 800.
    rig.link.service.setFieldValue("subwoofer.hpfFreq", 800);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(lpf->minimum(), 800);
    ASSERT_TRUE(rig.panel->curve()->lowPass());
    EXPECT_EQ(rig.panel->curve()->lowPass()->min, 800);
    // Moving the HPF changes the LPF's limit but not its own, which still comes from the LPF at
    // 1000.
    EXPECT_EQ(rig.panel->curve()->highPass()->max, 1000);
    // 50 Hz would be 500, so it is raised to 800. The two filters may therefore meet, but not
    // cross.
    type(lpf, QStringLiteral("50"));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(stored("subwoofer.lpfFreq"), std::pair(800, onProcessor(800)));
    QTest::keyClick(lpf, Qt::Key_Down);
    wheel(lpf, -120);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(stored("subwoofer.lpfFreq"), std::pair(800, onProcessor(800)));
    // The LPF has come down to 800, so the HPF's maximum must have followed it from 1000.
    EXPECT_EQ(rig.panel->curve()->highPass()->max, 800);
}

// The field works the other way round from the display: 0 is checked and 1 unchecked. The test
// goes through both changes, one set from outside and one by a click, because an inversion missing
// on one side would show in just one of them.
TEST(SubwooferPanel, ControlObjectTogglesAreCheckedWhileTheirFieldHoldsZero)
{
    SubRig rig(0);
    auto *toggle = rig.control<ui::ToggleItem>("subwoofer.subCtrlSCh");
    EXPECT_TRUE(toggle->isChecked());
    rig.link.service.setFieldValue("subwoofer.subCtrlSCh", 1);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_FALSE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());
    // The click on an unchecked toggle must write 0.
    EXPECT_EQ(number(rig.processorTree(), "subwoofer.subCtrlSCh"), 0);
    EXPECT_TRUE(toggle->isChecked());
    // The toggle next to it was never touched and must still be checked.
    EXPECT_TRUE(rig.control<ui::ToggleItem>("subwoofer.subCtrlCCh")->isChecked());
}

// Moves both filters, both slopes and a band, then resets. Unlike the music panel's LPF, this one
// does not go back to an open end but to 3030.
TEST(SubwooferPanel, ResetSendsSubBandsAndBothFiltersKeepingTheSlopes)
{
    SubRig rig(0);
    // The HPF is set to 40 Hz before the LPF goes down to 150 Hz. The two stay well apart, so
    // neither entry is changed by the other filter's limit.
    type(rig.control<ui::FreqSlider>("subwoofer.hpfFreq"), QStringLiteral("40"));
    type(rig.control<ui::FreqSlider>("subwoofer.lpfFreq"), QStringLiteral("150"));
    QTest::keyClick(rig.control<ui::SlopeDropDown>("subwoofer.hpfSlope"), Qt::Key_Down);
    QTest::keyClick(rig.control<ui::SlopeDropDown>("subwoofer.lpfSlope"), Qt::Key_End);
    EXPECT_TRUE(wheel(rig.panel->eqPanel()->bar(3), 120));
    ASSERT_TRUE(rig.link.settle());
    // 150 Hz is not in the table and goes up to 152.0 Hz, hence 1520.
    ASSERT_EQ(number(rig.processorTree(), "subwoofer.lpfFreq"), 1520);

    QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.bar->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());

    const model::ParameterTree stored = rig.processorTree();
    // Has to hold before the loop, which assumes that there are exactly five bands.
    ASSERT_EQ(rig.panel->eqInfoList().size(), 5U);
    for (std::size_t position = 0; position < 5; ++position) {
        const std::string path = "subwoofer.eq." + std::to_string(position);
        EXPECT_EQ(
            stored.fieldAs<model::EqField>(path)->value, model::defaultBand("subwoofer", position))
            << path;
    }
    // The frequencies are back at their defaults, while the slopes keep the 1 from the Down key
    // and the 4 from the End key.
    expectStored(stored,
        { { "subwoofer.hpfFreq", 100 }, { "subwoofer.lpfFreq", 3030 }, { "subwoofer.hpfSlope", 1 },
            { "subwoofer.lpfSlope", 4 } });
    EXPECT_EQ(
        rig.control<ui::FreqSlider>("subwoofer.hpfFreq")->displayText(), QStringLiteral("OFF"));
    // The limits follow the reset values.
    EXPECT_EQ(rig.panel->curve()->highPass()->max, 3030);
    EXPECT_EQ(rig.panel->curve()->lowPass()->min, 100);
}

// The levels, the LPF with its slope and the EQ must ignore their input in auto EQ mode, while
// polarity, the toggles and the channel volume take theirs. All inputs are given first and checked
// together, which works because each goes to a different field.
TEST(SubwooferPanel, AutoEqLocksLevelsEqAndFiltersButNotTheRest)
{
    SubRig rig(0);
    rig.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(rig.link.settle());
    wheel(rig.control<ui::DeVolumeSlider>("subwoofer.mscVol"), 120);
    QTest::keyClick(rig.control<ui::DeVolumeSlider>("subwoofer.micVol"), Qt::Key_Up);
    QTest::keyClick(rig.control<ui::SlopeDropDown>("subwoofer.lpfSlope"), Qt::Key_Down);
    wheel(rig.control<ui::FreqSlider>("subwoofer.lpfFreq"), -120);
    wheel(rig.panel->eqPanel()->bar(0), 120);
    // From here on the inputs are ones that must get through; they also show that edits still
    // reach the processor in this mode.
    QTest::mouseClick(rig.control<ui::Selector>("subwoofer.polarity")->widgetAt(1), Qt::LeftButton);
    QTest::mouseClick(rig.control<ui::ToggleItem>("subwoofer.subCtrlLrCh"), Qt::LeftButton);
    QTest::keyClick(rig.control<ui::VolumeSlider>("subwoofer.vol"), Qt::Key_Up);
    ASSERT_TRUE(rig.link.settle());

    const model::ParameterTree stored = rig.processorTree();
    // The first five values are untouched defaults. The last three are 1 because their controls
    // responded; for the toggle that means it is now unchecked.
    expectStored(stored,
        { { "subwoofer.mscVol", 0 }, { "subwoofer.micVol", 0 }, { "subwoofer.lpfSlope", 0 },
            { "subwoofer.lpfFreq", 3030 }, { "subwoofer.eq.0", 0 }, { "subwoofer.polarity", 1 },
            { "subwoofer.subCtrlLrCh", 1 }, { "subwoofer.vol", 1 } });
}

namespace {

// What a screen reader says the control at path is called on a freshly made panel (sing family).
template<typename Panel, typename... Args>
std::function<QString(const char *)> spokenOn(Args... args)
{
    // The channel arguments are copied into the lambda, which outlives this call. Every lookup
    // builds its own rig and drops it on return, so the name is handed back as a string and no
    // pointer to the control is kept.
    return [args...](const char *path) {
        PanelRig<Panel> rig(0, args...);
        // Fetches the control as a plain QWidget, so sliders, selectors, toggles and drop-downs
        // can share one path.
        QWidget *control = rig.panel->builder().control(QString::fromUtf8(path));
        EXPECT_NE(control, nullptr) << path;
        // A missing control has already been reported by path; the empty string lets the remaining
        // cases run.
        return control ? spokenName(control) : QString();
    };
}

} // namespace

// The music, output and subwoofer panels' controls carry their labels (or, for a drop-down, are
// labelled by them) as their accessible names.
TEST(ChannelPanels, ControlsCarryTheirLabelsAsAccessibleNames)
{
    const auto music = spokenOn<ui::MusicPanel>();
    const auto lr = spokenOn<OutputPanel>(OutputPanel::Channel::Main);
    const auto surround = spokenOn<OutputPanel>(OutputPanel::Channel::Surround);
    const auto center = spokenOn<OutputPanel>(OutputPanel::Channel::Center);
    const auto subwoofer = spokenOn<SubwooferPanel>();
    const struct
    {
        // Refers to one of the five functions above, which live until the end of the test, so the
        // table does not copy them.
        const std::function<QString(const char *)> &spoken;
        const char *path;
        const char16_t *key;
    } cases[] = {
        { music, "music.input", u"msc.input" },
        { music, "music.hpfFreq", u"eq.freqDot" },
        { music, "music.lpfFreq", u"eq.freqDot" },
        { lr, "lr.mscVol", u"mscVol" },
        { lr, "lr.hpfSlope", u"hpf" },
        { lr, "lr.hpfFreq", u"hpf" },
        { lr, "lr.rchVol", u"lr.rchVol" },
        { surround, "surround.lchDelay", u"surround.lchDelay" },
        { center, "center.hpfFreq", u"center.hpf" },
        { center, "center.vol", u"center.vol" },
        { subwoofer, "subwoofer.polarity", u"sub.phase" },
        { subwoofer, "subwoofer.lpfSlope", u"sub.lpf" },
        { subwoofer, "subwoofer.lpfFreq", u"sub.lpf" },
        { subwoofer, "subwoofer.subCtrlSCh", u"sub.surround" },
        { subwoofer, "subwoofer.delay", u"sub.delay" },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.path);
        // The expected name is looked up by its key, so the test does not depend on the wording of
        // a label.
        EXPECT_EQ(entry.spoken(entry.path), ui::text::text(entry.key));
    }
}
