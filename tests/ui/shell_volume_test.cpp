#include "device/session/fieldbinding.h"
#include "tests/ui/shellpage.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/volumeslider.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/mastervolume.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <gtest/gtest.h>

using shelltest::ShellPage;
using shelltest::word;

namespace {

sim::ProcessorState withMusicVolume(int volume)
{
    sim::ProcessorState state = sim::defaultProcessorState();
    state.modes[0][ShellPage::kSystemBlock].replace(ShellPage::kMscVolOffset, 2, word(volume));
    return state;
}

} // namespace

// The music master volume shows the processor's value after the synchronisation; a key on its
// slider and a value set through accessibility both reach the processor's system.mscVol, and the
// mute button writes the mute field.
TEST(ShellVolume, MasterVolumeShowsAndWritesTheProcessorsFields)
{
    ShellPage f(withMusicVolume(50));
    ASSERT_TRUE(f.showConnected());
    ui::MasterVolume *music = f.page->leftBar()->volume(0);
    ui::VolumeSlider *slider = music->slider();
    ASSERT_TRUE(shelltest::eventually([&] { return slider->value() == 50; })) << slider->value();

    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(f.stack.service().fieldValue("system.mscVol"), 51);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.stored(ShellPage::kSystemBlock, ShellPage::kMscVolOffset), 51);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), ui::text::text(u"app.vol_msc"));
    accessible->valueInterface()->setCurrentValue(64);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.stored(ShellPage::kSystemBlock, ShellPage::kMscVolOffset), 64);

    EXPECT_FALSE(slider->isMuted());
    QTest::mouseClick(slider->muteButton(), Qt::LeftButton);
    EXPECT_EQ(f.stack.service().fieldValue("system.mscMute"), 1);
    EXPECT_TRUE(slider->isMuted());
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.stored(ShellPage::kSystemBlock, 2 * 33), 1); // mscMute

    // Another control on the same field (a dialog) is followed at once.
    device::FieldBinding other(f.stack.service().trees(), QStringLiteral("system.mscVol"));
    other.setValue(20);
    EXPECT_EQ(slider->value(), 20);
}

// Lowering the music maximum below the volume (as the device options do) pulls the volume down to
// it on the next turn and writes system.mscVol; the volume then cannot be raised past it.
TEST(ShellVolume, LoweringTheMaximumPullsTheVolumeDown)
{
    ShellPage f(withMusicVolume(70));
    ASSERT_TRUE(f.showConnected());
    ui::VolumeSlider *slider = f.page->leftBar()->volume(0)->slider();
    ASSERT_TRUE(shelltest::eventually([&] { return slider->value() == 70; })) << slider->value();

    device::FieldBinding maximum(f.stack.service().trees(), QStringLiteral("music.maxVol"));
    maximum.setValue(60);
    EXPECT_EQ(f.stack.service().fieldValue("system.mscVol"), 70); // not before the next turn
    ASSERT_TRUE(shelltest::eventually([&] {
        return f.stack.service().fieldValue("system.mscVol") == 60;
    })) << f.stack.service().fieldValue("system.mscVol");
    EXPECT_EQ(slider->value(), 60);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.stored(ShellPage::kSystemBlock, ShellPage::kMscVolOffset), 60);
    EXPECT_EQ(f.stored(ShellPage::kMusicBlock, ShellPage::kMusicMaxVolOffset), 60);

    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(f.stack.service().fieldValue("system.mscVol"), 60);
}
