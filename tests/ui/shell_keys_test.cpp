#include "model/eq/eqband.h"
#include "tests/ui/shellpage.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/selectoritem.h"
#include "ui/eq/curve/eqcurvescene.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/panels/channelpanel.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/devicepage.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using shelltest::ShellPage;

namespace {

ui::ChannelPanel *shownChannel(const ShellPage &f)
{
    return f.page->panelArea()->current()->findChild<ui::ChannelPanel *>();
}

ui::BottomBar *shownBar(const ShellPage &f)
{
    return f.page->panelArea()->current()->findChild<ui::BottomBar *>();
}

bool activate(ShellPage &f)
{
    f.page->activateWindow();
    return QTest::qWaitForWindowActive(f.page.get());
}

} // namespace

// A band edited on Main can still be undone after a visit to Music: the undo reaches the
// processor through the panel made anew, and the running data is what it was before the edit.
TEST(ShellKeys, UndoOfABandSurvivesATabRoundTrip)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    constexpr int kMain = 4;
    f.page->setSelectedTabIndex(kMain);
    ui::ChannelPanel *panel = shownChannel(f);
    ASSERT_NE(panel, nullptr);
    // The first snapshot is taken a moment after the panel shows its bands.
    ASSERT_TRUE(shelltest::eventually([&] { return panel->history().undoCount() == 1; }));
    ASSERT_TRUE(f.settled());
    const auto original = f.processor->state().modes;
    const std::int32_t gain = panel->eqInfoList().at(0)->gain;

    model::EqBand band = *panel->eqInfoList().at(0);
    band.gain = gain + 30;
    panel->handleEQChange(0, band);
    ASSERT_TRUE(shelltest::eventually([&] { return panel->canUndo(); }));
    ASSERT_TRUE(f.settled());
    ASSERT_FALSE(f.processor->state().modes == original) << "the edit reached the processor";

    f.page->setSelectedTabIndex(0);
    f.page->setSelectedTabIndex(kMain);
    panel = shownChannel(f);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->canUndo());
    ui::BottomBar *bar = shownBar(f);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->undoButton()->isEnabled());
    QTest::mouseClick(bar->undoButton(), Qt::LeftButton);
    EXPECT_EQ(panel->eqInfoList().at(0)->gain, gain);
    // The panel sends the restored bands on the next turn of the loop.
    EXPECT_TRUE(shelltest::eventually([&] { return f.processor->state().modes == original; }));
    EXPECT_TRUE(bar->redoButton()->isEnabled());
}

// Ctrl+Tab and Ctrl+Page Down step to the next tab, Ctrl+Shift+Tab and Ctrl+Page Up to the
// previous one, in a ring over the eight channel tabs; from the speaker effect panel, which has
// no tab, to the first or the last.
TEST(ShellKeys, CtrlTabAndCtrlPageKeysStepThroughTheTabs)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ASSERT_TRUE(activate(f));
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct
    {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        { 0, Qt::Key_Tab, ctrl, 1 },
        { 1, Qt::Key_Backtab, ctrlShift, 0 },
        { 3, Qt::Key_PageDown, ctrl, 4 },
        { 0, Qt::Key_PageUp, ctrl, 7 },
        { 7, Qt::Key_Tab, ctrl, 0 },
        { ui::DevicePage::kSpeakerEffectPanel, Qt::Key_Tab, ctrl, 0 },
        { ui::DevicePage::kSpeakerEffectPanel, Qt::Key_PageUp, ctrl, 7 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " → " << c.to);
        f.page->setSelectedTabIndex(c.from);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : f.page->panelArea()->current();
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(f.page->selectedTabIndex(), c.to);
        EXPECT_EQ(f.page->tabRow()->selectedIndex(), c.to < 8 ? c.to : -1);
    }
}

// F10, or Alt pressed and released alone, opens the File menu; the Edit menu's keys press the
// bottom bar's buttons (Ctrl+B turns Bypass on and off) and the entries show them.
TEST(ShellKeys, MenusOpenFromTheKeyboardAndShowTheBarsKeys)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ASSERT_TRUE(activate(f));
    ui::ShellMenuBar *menus = f.page->shellMenuBar();
    QAction *file = menus->actions().at(0);
    for (const Qt::Key key : { Qt::Key_F10, Qt::Key_Alt }) {
        SCOPED_TRACE(key == Qt::Key_F10 ? "F10" : "Alt");
        QTest::keyClick(f.page->panelArea()->current(), key);
        ASSERT_TRUE(shelltest::eventually([&] { return file->menu()->isVisible(); }));
        EXPECT_EQ(menus->activeAction(), file);
        file->menu()->close();
        ASSERT_TRUE(shelltest::eventually([&] { return !file->menu()->isVisible(); }));
        ASSERT_TRUE(activate(f));
    }

    QMenu *edit = menus->actions().at(1)->menu();
    ASSERT_NE(edit, nullptr);
    QStringList keys;
    for (const QAction *entry : edit->actions())
        keys << entry->shortcut().toString();
    EXPECT_EQ(keys,
        QStringList({ QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+Y"), QStringLiteral("Ctrl+B"),
            QStringLiteral("Ctrl+Shift+R"), QStringLiteral("Ctrl+D"), QStringLiteral("Ctrl+M") }));

    ui::BottomBar *bar = shownBar(f);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->bypassButton()->toolTip().contains(QStringLiteral("Ctrl+B")));
    const bool bypassed = bar->bypassButton()->isChecked();
    QTest::keyClick(f.page->panelArea()->current(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(bar->bypassButton()->isChecked(), !bypassed);
    EXPECT_EQ(f.stack.service().fieldValue("system.mscBypassed"), bypassed ? 0 : 1);
}

// A curve that takes the focus by Tab starts on a band, even when a new layout left the
// low-pass handle active: Left lowers the selected band's frequency and leaves the low-pass
// filter where it was (it used to move it from OFF to 20.2 kHz).
TEST(ShellKeys, FocusOnTheCurveThenLeftMovesABandNotTheLowPass)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ASSERT_TRUE(activate(f));
    f.page->setSelectedTabIndex(0);
    ui::ChannelPanel *panel = shownChannel(f);
    ASSERT_NE(panel, nullptr);
    ui::EqCurveView *curve = panel->curve();
    const int lowPass = f.stack.service().fieldValue("music.lpfFreq");
    const int position = panel->selectedEqIndex();
    const std::int32_t frequency = panel->eqInfoList().at(std::size_t(position))->frequency;

    // A new layout of the curve (the window resized) leaves the low-pass handle active.
    f.page->resize(f.page->size() + QSize(20, 0));
    ASSERT_TRUE(
        shelltest::eventually([&] { return curve->activeId() == ui::HandleState::kLowPassId; }));
    curve->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shelltest::eventually([&] { return curve->hasFocus(); }));
    QTest::keyClick(curve, Qt::Key_Left);
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.stack.service().fieldValue("music.lpfFreq"), lowPass);
    EXPECT_LT(panel->eqInfoList().at(std::size_t(position))->frequency, frequency);
}

// Every button that shows only a picture or a sign (undo, redo, mute, polarity, close …) says
// what it is in a tooltip, on every panel of the page.
TEST(ShellKeys, EveryIconOnlyButtonHasATooltip)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    int checked = 0;
    for (const int index : { 0, 1, 2, 3, 4, 5, 6, 7, ui::DevicePage::kSpeakerEffectPanel }) {
        f.page->setSelectedTabIndex(index);
        const QList<QAbstractButton *> buttons = f.page->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            // A selector's positions are choices named by their selector, not picture buttons.
            if (!button->isVisibleTo(f.page.get()) || qobject_cast<ui::SelectorItem *>(button))
                continue;
            const bool iconOnly = qobject_cast<ui::IconButton *>(button) != nullptr
                || button->text().trimmed().size() <= 1;
            if (!iconOnly)
                continue;
            ++checked;
            EXPECT_FALSE(button->toolTip().isEmpty())
                << "panel " << index << ": " << button->metaObject()->className() << " "
                << button->objectName().toStdString() << " "
                << button->accessibleName().toStdString() << " in "
                << (button->parentWidget() ? button->parentWidget()->objectName().toStdString()
                                           : std::string())
                << " / "
                << (button->parentWidget() && button->parentWidget()->parentWidget()
                           ? button->parentWidget()->parentWidget()->metaObject()->className()
                           : "");
        }
    }
    // Undo and redo on eight bars, and the volumes' mute and polarity buttons at least.
    EXPECT_GE(checked, 16);
}
