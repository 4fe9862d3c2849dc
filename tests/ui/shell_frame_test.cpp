/*
 * Drives the device page's frame with simulated clicks, keys and accessibility actions, and checks
 * captions, signals, the panel shown and the stored mode. Most tests start from a ShellPage, which
 * supplies the page and, where a test needs it, a connected service stack. The panel area replaces
 * its panel on a tab change, and the bottom bar lives inside that panel, so pointers to either
 * must be fetched again after a switch. The last test builds a bottom bar alone, with a recording
 * host in place of a panel.
 */
#include "tests/ui/shellpage.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/selector.h"
#include "ui/controls/selectoritem.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/bottombarhost.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/mastervolume.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

using shelltest::ShellPage;

namespace {

QAbstractButton *tabButton(ui::DevicePage &page, int position)
{
    return qobject_cast<QAbstractButton *>(page.tabRow()->tab(position));
}

// The name a screen reader would be given; a widget without an accessible interface gives an empty
// string, so a comparison fails instead of crashing.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The search starts at the current panel, so the result is null when that panel holds no bar, and
// a bar found earlier must not be used after a tab change.
ui::BottomBar *shownBottomBar(ui::DevicePage &page)
{
    return page.panelArea()->current()->findChild<ui::BottomBar *>();
}

// Every caption of the frame equals its key's text in the language in force.
void expectCaptionsFollowTheLanguage(ui::DevicePage &page)
{
    // Listed in tab order: the index into this array is also the position passed to tabButton,
    // with Rec at 8 and System at 9.
    const char *tabs[] = { "tab.msc", "tab.mic", "tab.mic3", "tab.effect", "tab.lr", "tab.surround",
        "tab.center", "tab.subwoofer", "tab.rec", "tab.sys" };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(tabButton(page, i)->text(), ui::text::text(QString::fromLatin1(tabs[i])));
        EXPECT_EQ(accessibleName(tabButton(page, i)), tabButton(page, i)->text());
    }
    const QList<QAction *> titles = page.shellMenuBar()->actions();
    // A failed ASSERT leaves just this helper, not the calling test; it keeps the indexing below
    // within the list.
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles[0]->text(), ui::text::text(u"menu.file.title"));
    EXPECT_EQ(titles[1]->text(), ui::text::text(u"menu.edit.title"));
    EXPECT_EQ(titles[2]->text(), ui::text::text(u"menu.device.title"));
    EXPECT_EQ(titles[3]->text(), ui::text::text(u"menu.about"));
    // Entries are picked by position, so a new entry or a separator placed before one of them
    // shifts the index.
    EXPECT_EQ(titles[0]->menu()->actions().at(0)->text(), ui::text::text(u"menu.file.openProfile"));
    EXPECT_EQ(titles[1]->menu()->actions().at(4)->text(), ui::text::text(u"menu.edit.singDance"));
    EXPECT_EQ(titles[2]->menu()->actions().at(2)->text(), ui::text::text(u"sys.firmwareUpdate"));
    EXPECT_EQ(
        titles[2]->menu()->actions().at(3)->text(), ui::text::text(u"menu.device.speakerEffect"));
    const char *volumes[] = { "app.vol_msc", "app.vol_mic", "app.vol_eff" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accessibleName(page.leftBar()->volume(i)->slider()),
            ui::text::text(QString::fromLatin1(volumes[i])));
    }
    // Holds only while no device is connected, so call this helper on an unconnected page.
    EXPECT_EQ(page.leftBar()->connectButton()->text(), ui::text::text(u"disconnected"));
}

} // namespace

// The language button names the other language and switches; every caption of the frame is
// read again in the new language.
TEST(ShellFrame, LanguageButtonSwitchesAndRelabels)
{
    ShellPage f;
    ui::DevicePage &page = *f.page;
    QPushButton *language = page.leftBar()->languageButton();
    EXPECT_EQ(page.language(), QStringLiteral("zh"));
    EXPECT_EQ(language->text(), QStringLiteral("English"));
    expectCaptionsFollowTheLanguage(page);
    // Literal words back up the helper, which compares widgets with the same text lookup they are
    // meant to use: a lookup stuck in one language could satisfy the helper but not these lines.
    EXPECT_EQ(tabButton(page, 0)->text(), QStringLiteral("音乐"));
    EXPECT_EQ(page.shellMenuBar()->actions().at(3)->text(), QStringLiteral("关于"));
    EXPECT_EQ(page.leftBar()->connectButton()->text(), QStringLiteral("已断开"));

    QTest::mouseClick(language, Qt::LeftButton);
    EXPECT_EQ(page.language(), QStringLiteral("en"));
    EXPECT_EQ(language->text(), QStringLiteral("中文"));
    EXPECT_EQ(language->accessibleName(), QStringLiteral("中文"));
    // Qt posts the language change to every window.
    ASSERT_TRUE(shelltest::eventually(
        [&] { return tabButton(page, 0)->text() == ui::text::text(u"tab.msc"); }));
    expectCaptionsFollowTheLanguage(page);
    EXPECT_EQ(tabButton(page, 0)->text(), QStringLiteral("Music"));
    EXPECT_EQ(tabButton(page, ui::TabRow::kSystem)->text(), QStringLiteral("System"));
    EXPECT_EQ(page.shellMenuBar()->actions().at(3)->text(), QStringLiteral("About"));
    EXPECT_EQ(page.leftBar()->connectButton()->text(), QStringLiteral("Offline"));

    // Pressed through accessibility, as a screen reader would.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(language);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(shelltest::eventually([&] { return page.language() == QStringLiteral("zh"); }))
        << page.language().toStdString(); // an animated click
    EXPECT_EQ(language->text(), QStringLiteral("English"));
}

// Each menu entry announces its own request; About acts from the bar itself.
TEST(ShellFrame, MenuEntriesAnnounceTheirRequests)
{
    ShellPage f;
    ui::ShellMenuBar *bar = f.page->shellMenuBar();
    const QList<QAction *> titles = bar->actions();
    ASSERT_EQ(titles.size(), 4);
    ASSERT_NE(titles[0]->menu(), nullptr);
    ASSERT_NE(titles[1]->menu(), nullptr);
    ASSERT_NE(titles[2]->menu(), nullptr);
    EXPECT_EQ(titles[3]->menu(), nullptr);
    const QList<QAction *> file = titles[0]->menu()->actions();
    const QList<QAction *> edit = titles[1]->menu()->actions();
    const QList<QAction *> device = titles[2]->menu()->actions();
    // Exact sizes matter because a separator is a QAction as well: one added to a menu would shift
    // the positions used in the table below.
    ASSERT_EQ(file.size(), 13);
    ASSERT_EQ(edit.size(), 6);
    ASSERT_EQ(device.size(), 5);

    const struct
    {
        QAction *action;
        // The pointer type takes signals without arguments, so one table can hold them all.
        void (ui::ShellMenuBar::*signal)();
    } entries[] = {
        { file[0], &ui::ShellMenuBar::openPresetRequested },
        { file[1], &ui::ShellMenuBar::savePresetRequested },
        { file[2], &ui::ShellMenuBar::compareRequested },
        { file[3], &ui::ShellMenuBar::backupsRequested },
        { file[4], &ui::ShellMenuBar::exportReportRequested },
        { file[5], &ui::ShellMenuBar::importEqRequested },
        { file[6], &ui::ShellMenuBar::exportEqRequested },
        { file[7], &ui::ShellMenuBar::editPresetFileRequested },
        { file[8], &ui::ShellMenuBar::saveFileRequested },
        { file[9], &ui::ShellMenuBar::saveFileAsRequested },
        { file[10], &ui::ShellMenuBar::sendToProcessorRequested },
        { file[11], &ui::ShellMenuBar::stateAsFileRequested },
        { file[12], &ui::ShellMenuBar::exitRequested },
        { edit[0], &ui::ShellMenuBar::undoRequested },
        { edit[1], &ui::ShellMenuBar::redoRequested },
        { edit[2], &ui::ShellMenuBar::bypassRequested },
        { edit[3], &ui::ShellMenuBar::resetRequested },
        { edit[4], &ui::ShellMenuBar::singDanceRequested },
        { edit[5], &ui::ShellMenuBar::manualAutoRequested },
        { device[0], &ui::ShellMenuBar::deviceSettingRequested },
        { device[1], &ui::ShellMenuBar::installerPasswordRequested },
        { device[2], &ui::ShellMenuBar::firmwareUpdateRequested },
        { device[3], &ui::ShellMenuBar::speakerEffectRequested },
        { device[4], &ui::ShellMenuBar::processorsRequested },
        { titles[3], &ui::ShellMenuBar::aboutRequested },
    };
    // A QSignalSpy can be neither copied nor moved, hence the pointers. All spies exist before the
    // first trigger, so a signal sent too early is counted too.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto &entry : entries)
        spies.push_back(std::make_unique<QSignalSpy>(bar, entry.signal));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        entries[i].action->trigger();
        // Checks both that entry i sent its signal once and that it sent no other in the table:
        // after entry 2, spies 0 to 2 read 1 and spies 3 to 24 still read 0.
        for (std::size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << "after entry " << i << ", spy " << j;
    }
}

// Tabs 0 … 7 show their panel, made anew and the old one destroyed; Rec and System only ask for
// their dialogs. Ctrl+S shows the speaker effect panel from anywhere, with no tab marked.
TEST(ShellFrame, TabsAndCtrlSChooseThePanel)
{
    ShellPage f;
    ui::DevicePage &page = *f.page;
    page.resize(980, 650);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.selectedTabIndex(), 0);
    EXPECT_EQ(page.tabRow()->selectedIndex(), 0);
    // The QPointer turns null when the panel is destroyed, which the wait below relies on; a plain
    // pointer would keep its old value.
    QPointer<QWidget> music = page.panelArea()->current();
    EXPECT_EQ(music->objectName(), QStringLiteral("panel-music"));

    QTest::mouseClick(tabButton(page, 3), Qt::LeftButton);
    EXPECT_EQ(page.selectedTabIndex(), 3);
    EXPECT_EQ(page.tabRow()->selectedIndex(), 3);
    EXPECT_EQ(page.panelArea()->current()->objectName(), QStringLiteral("panel-effect"));
    // Waited for, as the old panel need not be gone by the time the click returns.
    ASSERT_TRUE(shelltest::eventually([&] { return music.isNull(); }));

    QSignalSpy rec(page.tabRow(), &ui::TabRow::recRequested);
    QSignalSpy system(page.tabRow(), &ui::TabRow::systemRequested);
    QTest::mouseClick(tabButton(page, ui::TabRow::kRec), Qt::LeftButton);
    QTest::mouseClick(tabButton(page, ui::TabRow::kSystem), Qt::LeftButton);
    EXPECT_EQ(rec.count(), 1);
    EXPECT_EQ(system.count(), 1);
    // Both clicks above must leave the selection at 3, in the page and in the tab row alike.
    EXPECT_EQ(page.selectedTabIndex(), 3);
    EXPECT_EQ(page.tabRow()->selectedIndex(), 3);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(qobject_cast<ui::SelectorItem *>(tabButton(page, i))->isSelected(), i == 3) << i;
    }

    // From a control deep inside the panel, the focus on it.
    QTest::mouseClick(tabButton(page, 1), Qt::LeftButton);
    // An empty name matches any child, so this takes whichever descendant widget is found first.
    auto *inside
        = page.panelArea()->current()->findChild<QWidget *>(QString(), Qt::FindChildrenRecursively);
    ASSERT_NE(inside, nullptr);
    inside->setFocus();
    // The key goes to the child, not the page. The panel that owns the child is replaced by this
    // key, so `inside` must not be used afterwards.
    QTest::keyClick(inside, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(page.selectedTabIndex(), ui::DevicePage::kSpeakerEffectPanel);
    // -1 stands for no tab, while the page's own index holds the panel's number: the two differ
    // for this panel, although they agree for the tabs above.
    EXPECT_EQ(page.tabRow()->selectedIndex(), -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(qobject_cast<ui::SelectorItem *>(tabButton(page, i))->isSelected()) << i;
    EXPECT_EQ(page.panelArea()->current()->objectName(), QStringLiteral("panel-speaker-effect"));
    EXPECT_EQ(shownBottomBar(page), nullptr);

    // A context menu never opens anywhere in the window.
    struct MenuProbe : QWidget
    {
        using QWidget::QWidget;
        // Counts the events that get through to the widget, so 0 means the request was stopped
        // before it.
        int menus = 0;
        void contextMenuEvent(QContextMenuEvent *) override { ++menus; }
    };
    auto *probe = new MenuProbe(page.panelArea()->current());
    QContextMenuEvent request(
        QContextMenuEvent::Mouse, QPoint(1, 1), probe->mapToGlobal(QPoint(1, 1)));
    // sendEvent delivers at once and passes through event filters, which a direct call to
    // contextMenuEvent would skip; the count is therefore final on the next line.
    QApplication::sendEvent(probe, &request);
    EXPECT_EQ(probe->menus, 0);
}

// The base text size follows the page: 12 px × min(width ÷ 980, height ÷ 650), never below the
// smallest text size of 9 px, inherited by the frame's widgets; the left bar keeps 12 % of the
// width.
TEST(ShellFrame, BaseTextSizeFollowsThePageSize)
{
    // The smaller ratio decides: 1960 x 650 gives min(2, 1) and stays at 12, and 1960 x 1300 gives
    // 24. At 800 x 500, 500 / 650 × 12 = 9.2 becomes 9 by rounding, whereas 640 x 360 reaches 9
    // through the lower limit.
    const struct
    {
        QSize size;
        int pixels;
    } cases[] = {
        { { 980, 650 }, 12 }, { { 1960, 650 }, 12 }, { { 1960, 1300 }, 24 },
        { { 640, 360 }, 9 }, // 6.6 px in proportion
        { { 800, 500 }, 9 }, // 9.2 px
    };
    ShellPage f;
    ui::DevicePage &page = *f.page;
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        page.resize(c.size);
        // The window system may apply a resize later, so the measurements wait until the page has
        // the new size.
        ASSERT_TRUE(shelltest::eventually([&] { return page.size() == c.size; })) << "size";
        EXPECT_EQ(page.font().pixelSize(), c.pixels);
        // fontInfo reports the font really used for drawing, so this shows that the size reached
        // the child widgets and was not merely set on the page.
        EXPECT_EQ(tabButton(page, 0)->fontInfo().pixelSize(), c.pixels);
        EXPECT_EQ(shownBottomBar(page)->fontInfo().pixelSize(), c.pixels);
        // Integer division drops the fraction, 980 * 12 / 100 being 117 rather than 117.6; the
        // tolerance of 2 px leaves room for the layout's own rounding.
        EXPECT_NEAR(page.leftBar()->width(), c.size.width() * 12 / 100, 2);
        EXPECT_EQ(page.shellMenuBar()->width(), c.size.width());
    }
}

// The bottom bar's right group: Mode Copy and Sing/Disco only in manual sub control mode, the
// Manual/Auto choice always; choosing Auto writes the mode and flags the music and output tabs as
// unavailable (still selectable). Choosing Disco switches the accent to purple.
TEST(ShellFrame, BottomBarFollowsTheSubControlMode)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    ui::BottomBar *bar = shownBottomBar(page);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->bypassButton()->isVisible()); // the music panel hosts the left group
    EXPECT_TRUE(bar->copyModeButton()->isVisible());
    EXPECT_TRUE(bar->singDance()->isVisible());
    EXPECT_TRUE(bar->manualAuto()->isVisible());
    EXPECT_EQ(bar->manualAuto()->selectedIndex(), 0);
    QSignalSpy copy(&page, &ui::DevicePage::copyModeRequested);
    QTest::mouseClick(bar->copyModeButton(), Qt::LeftButton);
    EXPECT_EQ(copy.count(), 1);

    QTest::mouseClick(bar->manualAuto()->widgetAt(1), Qt::LeftButton);
    // Read straight after the click without waiting: the service and the bar must change at once,
    // while the stored value is checked later, after settled().
    EXPECT_TRUE(f.stack.service().isAutoEq());
    EXPECT_EQ(f.stack.service().fieldValue("system.subCtrlMode"), 1);
    EXPECT_FALSE(bar->copyModeButton()->isVisible());
    EXPECT_FALSE(bar->singDance()->isVisible());
    EXPECT_TRUE(bar->manualAuto()->isVisible());
    EXPECT_EQ(bar->manualAuto()->selectedIndex(), 1);
    // Position 0 is the music tab and 4 to 7 are the outputs; the microphone, effect, Rec and
    // System tabs in the next loop stay available.
    for (const int position : { 0, 4, 5, 6, 7 })
        EXPECT_FALSE(page.tabRow()->isAvailable(position)) << position;
    for (const int position : { 1, 2, 3, 8, 9 })
        EXPECT_TRUE(page.tabRow()->isAvailable(position)) << position;
    // This click replaces the panel and its bar, so `bar` is looked up again before its next use.
    QTest::mouseClick(tabButton(page, 4), Qt::LeftButton);
    EXPECT_EQ(page.selectedTabIndex(), 4);
    // The stored value is read back only once the stack has settled, since the write may still be
    // under way before that.
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.stored(ShellPage::kSystemBlock, 2 * 31), 1); // subCtrlMode

    // A new bar on another panel reads the mode afresh.
    bar = shownBottomBar(page);
    EXPECT_FALSE(bar->copyModeButton()->isVisible());
    // Back to Manual: the Sing/Disco choice has to be visible again for the click further down.
    QTest::mouseClick(bar->manualAuto()->widgetAt(0), Qt::LeftButton);
    EXPECT_TRUE(bar->copyModeButton()->isVisible());
    EXPECT_TRUE(page.tabRow()->isAvailable(0));

    // Created just before the choice, so the count of 1 covers the switch to Disco alone.
    QSignalSpy accent(&page, &ui::DevicePage::accentColorChanged);
    EXPECT_EQ(page.accentColor(), ui::ControlStyle::kAccent);
    QTest::mouseClick(bar->singDance()->widgetAt(1), Qt::LeftButton);
    EXPECT_EQ(f.stack.service().singMode(), 1);
    EXPECT_EQ(page.accentColor(), ui::ControlStyle::kDanceAccent);
    // An ASSERT, because the next line takes the first recorded signal and needs one to be there.
    ASSERT_EQ(accent.count(), 1);
    EXPECT_EQ(accent.at(0).at(0).value<QColor>(), ui::ControlStyle::kDanceAccent);
    EXPECT_EQ(f.eqServices.look(), ui::EqLook::Dance);
}

namespace {

// A panel as the bottom bar sees it, recording what the bar asks of it.
struct RecordingHost : ui::BottomBarHost
{
    bool bypass = false;
    // One list for all calls, so a comparison checks their order as well as their number.
    QStringList calls;

    // Returns what setBypass last stored, so the bar can read the state back and flip it on the
    // next click.
    bool isBypass() const override { return bypass; }
    void setBypass(bool on) override
    {
        bypass = on;
        calls << QStringLiteral("bypass");
    }
    void resetFrequencies() override { calls << QStringLiteral("reset"); }
    void undo() override { calls << QStringLiteral("undo"); }
    void redo() override { calls << QStringLiteral("redo"); }
};

} // namespace

// With a hosting panel the left group works on it: Bypass flips and turns red, Reset, undo and
// redo reach the panel, Ctrl+Z and Ctrl+Y too while the bar is shown; Enter on a button does
// nothing.
TEST(ShellFrame, BottomBarLeftGroupWorksOnItsPanel)
{
    // Built on four null pointers: what this test checks goes through the host, not through a
    // device.
    device::DeviceService service(nullptr, nullptr, nullptr, nullptr);
    // Declared before the window, so it is destroyed after it: the window deletes the bar, which
    // was given a pointer to this host.
    RecordingHost host;
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *bar = new ui::BottomBar(service, &host, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(bar);
    window.show();
    // Focus and keyboard shortcuts need an active window; being exposed would not be enough for
    // the key presses below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Kept for comparison: the first Bypass click must move away from this colour and the second
    // must return to it.
    const QColor idle = bar->bypassButton()->palette().color(QPalette::Button);

    QAccessibleInterface *bypass = QAccessible::queryAccessibleInterface(bar->bypassButton());
    ASSERT_NE(bypass, nullptr);
    EXPECT_TRUE(bypass->state().checkable); // a reader says "toggle button"
    EXPECT_FALSE(bypass->state().checked);
    QTest::mouseClick(bar->bypassButton(), Qt::LeftButton);
    EXPECT_TRUE(host.bypass);
    EXPECT_NE(bar->bypassButton()->palette().color(QPalette::Button), idle);
    EXPECT_TRUE(bypass->state().checked);
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    QTest::mouseClick(bar->undoButton(), Qt::LeftButton);
    QTest::mouseClick(bar->redoButton(), Qt::LeftButton);
    // A line edit has its own Ctrl+Z and Ctrl+Y, so focusing it checks that the bar's shortcuts
    // win over a text field's editing keys.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    // Neither Enter nor Space may press Reset: the list below holds a single "reset", the one from
    // the mouse click.
    QTest::keyClick(bar->resetButton(), Qt::Key_Return);
    QTest::keyClick(bar->resetButton(), Qt::Key_Space);
    // The first four calls come from the mouse clicks, and the last undo and redo from Ctrl+Z and
    // Ctrl+Y in the field.
    EXPECT_EQ(host.calls,
        QStringList({ QStringLiteral("bypass"), QStringLiteral("reset"), QStringLiteral("undo"),
            QStringLiteral("redo"), QStringLiteral("undo"), QStringLiteral("redo") }));

    // The second click passes false to the host and adds a seventh call to the list.
    QTest::mouseClick(bar->bypassButton(), Qt::LeftButton);
    EXPECT_FALSE(host.bypass);
    EXPECT_EQ(bar->bypassButton()->palette().color(QPalette::Button), idle);
    EXPECT_FALSE(bypass->state().checked);

    // A hidden bar takes no keys.
    bar->hide();
    // The field still receives the key and may handle it itself, but the host must not hear of it.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // Six calls from the list above plus the second Bypass; an eighth would mean that the hidden
    // bar had reacted.
    EXPECT_EQ(host.calls.size(), 7);
}
