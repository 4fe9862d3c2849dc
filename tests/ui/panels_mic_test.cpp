/*
 * Drives the microphone panel through simulated wheel, keyboard, typing and mouse input and checks
 * what reaches the processor. The edit list pairs each input with a field path and the stored
 * value expected there, and one rig runs the whole list for a channel, so later entries start from
 * what earlier ones left. Reset and auto EQ get tests of their own, which settle the link after
 * the inputs and then read the processor's tree. Stored numbers are scaled: frequencies, for
 * example, are tenths of a hertz.
 */
#include "tests/support/panelfixture.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/selector.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/micpanel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace paneltest;
using ui::MicPanel;
using Rig = PanelRig<MicPanel>;

namespace {

// The section is a prefix that gets a member name appended, while fbx and bypass are complete
// paths, because those fields live in the system section and do not follow the section's name.
struct Channel
{
    MicPanel::Channel channel;
    std::string section;
    std::string fbx;
    std::string bypass;
};

// The order matters for the ratio: 4 typed stores 40, and the Up key then adds one step to give
// 41. Each field has its own scale: 125 Hz is stored as 1250, a threshold of -20 as -200, an
// attack of 2.5 as 5 and a release of 300 as 30.
std::vector<Edit<MicPanel>> edits(const Channel &c)
{
    const std::string s = c.section;
    // The section name is captured by value, since the returned edits run after this function's
    // locals are gone.
    const auto named = [s](Rig &r, const char *member) {
        return r.control<ui::NamedSlider>((s + '.' + member).c_str());
    };
    return {
        { "makeup gain: wheel up", s + ".vol",
            [s](Rig &r) {
                EXPECT_TRUE(wheel(r.control<ui::DeVolumeSlider>((s + ".vol").c_str()), 120));
            },
            1 },
        { "makeup gain: 150 typed", s + ".vol",
            [s](Rig &r) {
                type(r.control<ui::DeVolumeSlider>((s + ".vol").c_str()), QStringLiteral("150"));
            },
            150 },
        { "HPF: 125 Hz typed", s + ".hpfFreq",
            [s](Rig &r) {
                type(r.control<ui::FreqSlider>((s + ".hpfFreq").c_str()), QStringLiteral("125"));
            },
            1250 },
        { "FBX: 2 clicked", c.fbx,
            [fbx = c.fbx](Rig &r) {
                QTest::mouseClick(
                    r.control<ui::Selector>(fbx.c_str())->widgetAt(2), Qt::LeftButton);
            },
            2 },
        { "threshold: -20 typed", s + ".compThrsh",
            [named](Rig &r) { type(named(r, "compThrsh"), QStringLiteral("-20")); }, -200 },
        { "attack: 2.5 typed", s + ".compAttack",
            [named](Rig &r) { type(named(r, "compAttack"), QStringLiteral("2.5")); }, 5 },
        { "release: 300 typed", s + ".compRelease",
            [named](Rig &r) { type(named(r, "compRelease"), QStringLiteral("300")); }, 30 },
        { "ratio: 4 typed", s + ".compRatio",
            [named](Rig &r) { type(named(r, "compRatio"), QStringLiteral("4")); }, 40 },
        { "ratio: Up key", s + ".compRatio",
            [named](Rig &r) { QTest::keyClick(named(r, "compRatio"), Qt::Key_Up); }, 41 },
        { "EQ bar 5: wheel up", s + ".eq.5",
            [](Rig &r) { EXPECT_TRUE(wheel(r.panel->eqPanel()->bar(5), 120)); }, 1 },
        { "bypass", c.bypass,
            [](Rig &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
    };
}

} // namespace

// Both microphone panels, each control on its own section; Mic 3 carries the second
// microphone channel's bypass flag. The microphone sections are shared by sing and dance.
TEST(MicPanel, EveryControlSendsItsField)
{
    const Channel channels[] = {
        { MicPanel::Channel::Mic1, "mic1", "system.mic1Fbc", "system.mic1Bypassed" },
        { MicPanel::Channel::Mic3, "mic3", "system.mic3Fbc", "system.mic2Bypassed" },
    };
    for (const Channel &channel : channels) {
        SCOPED_TRACE(channel.section);
        Rig rig(0, channel.channel);
        runEdits(rig, edits(channel));
        // Bypass is the last edit in the list, so the curve must still show it here.
        EXPECT_TRUE(rig.panel->curve()->isBypassed());
        // A microphone has a high-pass filter but no low-pass, so the curve offers only the first
        // handle.
        EXPECT_FALSE(rig.panel->curve()->highPass() == std::nullopt);
        EXPECT_EQ(rig.panel->curve()->lowPass(), std::nullopt);
        // The third microphone's bypass must not spill over into the first one's flag.
        if (channel.channel == MicPanel::Channel::Mic3) {
            EXPECT_EQ(number(rig.processorTree(), "system.mic1Bypassed"), 0);
        }
    }
}

// Both kinds of value are moved off their defaults first, otherwise a reset that sends nothing
// would pass as well.
TEST(MicPanel, ResetSendsDefaultBandsAndTheOpenHpf)
{
    Rig rig(0, MicPanel::Channel::Mic3);
    type(rig.control<ui::FreqSlider>("mic3.hpfFreq"), QStringLiteral("125"));
    EXPECT_TRUE(wheel(rig.panel->eqPanel()->bar(11), 120));
    ASSERT_TRUE(rig.link.settle());

    // The spy is attached before the click, so the signal cannot be missed however early it comes.
    QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.bar->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());
    const model::ParameterTree stored = rig.processorTree();
    // The open filter is stored as 100, which is 10 Hz, and the slider shows that value as OFF.
    EXPECT_EQ(number(stored, "mic3.hpfFreq"), 100);
    EXPECT_EQ(stored.fieldAs<model::EqField>("mic3.eq.11")->value, model::defaultBand("mic3", 11));
    EXPECT_EQ(rig.control<ui::FreqSlider>("mic3.hpfFreq")->displayText(), QStringLiteral("OFF"));
}

// The auto EQ mode is the music input's; the microphones stay editable.
TEST(MicPanel, AutoEqLeavesTheMicrophoneEditable)
{
    Rig rig(0, MicPanel::Channel::Mic1);
    rig.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_FALSE(rig.panel->curve()->isAutoEq());
    EXPECT_TRUE(wheel(rig.control<ui::FreqSlider>("mic1.hpfFreq"), 120));
    EXPECT_TRUE(wheel(rig.panel->eqPanel()->bar(0), 120));
    ASSERT_TRUE(rig.link.settle());
    // One wheel notch moves the filter to a table entry, here 19.7 Hz, and not by a fixed amount.
    EXPECT_EQ(number(rig.processorTree(), "mic1.hpfFreq"), 197);
    EXPECT_EQ(number(rig.processorTree(), "mic1.eq.0"), 1);
}
