#include "tests/ui/shellpage.h"
#include "ui/base/toastnotice.h"
#include "ui/controls/volumeslider.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/dialogs/troubleshootdialog.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/panels/channelpanel.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/mastervolume.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"
#include "ui/text/fieldtext.h"
#include "ui/text/text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

using shelltest::ShellPage;
using uitest::FakePlatform;

namespace {

int completedSynchronisations(const QSignalSpy &states)
{
    int count = 0;
    for (const QList<QVariant> &state : states)
        count += state.at(0).toString() == QLatin1String("complete") ? 1 : 0;
    return count;
}

qsizetype callsOf(const FakePlatform &platform, FakePlatform::Call call)
{
    return std::count_if(platform.calls.cbegin(), platform.calls.cend(),
        [call](const FakePlatform::Record &record) { return record.call == call; });
}

} // namespace

// The cable is pulled while linked: the Chinese caption turns to Offline, the loss is reported in
// an error box, and the processor is found and read again once it is back, without a click.
TEST(ShellPageBehaviour, PulledCableShowsOfflineThenReconnectsAndResynchronises)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    QPushButton *connectButton = f.page->leftBar()->connectButton();
    EXPECT_EQ(connectButton->text(), QStringLiteral("已连接"));

    sim::SimKnobs knobs = f.processor->knobs();
    knobs.unplugAfter = 0; // the next keep-alive finds it gone
    f.processor->setKnobs(knobs);
    QTRY_COMPARE_WITH_TIMEOUT(connectButton->text(), QStringLiteral("已断开"), 5000);
    ASSERT_EQ(callsOf(f.platform, FakePlatform::Call::Message), 1);
    const FakePlatform::Record &box = f.platform.calls.back();
    EXPECT_EQ(box.kind, ui::Platform::MessageKind::Error);
    EXPECT_EQ(box.text, ui::text::text(u"msg.device_disconnected"));

    f.processor->replug();
    QTRY_COMPARE_WITH_TIMEOUT(completedSynchronisations(f.synchronised), 2, 10000);
    QTRY_COMPARE(connectButton->text(), QStringLiteral("已连接"));
    EXPECT_TRUE(f.stack.service().connected());
    EXPECT_FALSE(f.feedback.loading().isShown());
    EXPECT_TRUE(f.page->findChildren<ui::TroubleshootDialog *>().isEmpty());
}

void pullCable(ShellPage &f)
{
    sim::SimKnobs knobs = f.processor->knobs();
    knobs.unplugAfter = 0; // the next packet finds it gone
    f.processor->setKnobs(knobs);
}

QStringList noticeTexts(ShellPage &f)
{
    QStringList texts;
    for (const ui::ToastNotice *notice : f.feedback.toasts().notices())
        texts << notice->text();
    return texts;
}

// The cable is pulled three times in a row. Each loss leaves one box at most, which goes by
// itself when the processor is back, and a notice says what was read again; while offline the
// panels and the master volumes are disabled, and they take input again after the return.
TEST(ShellPageBehaviour, ThreeLossesInARowLeaveOneBoxAtMostClosedOnEachReturn)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    QPushButton *connectButton = f.page->leftBar()->connectButton();
    auto *editor = f.page->panelArea()->current()->findChild<ui::ChannelPanel *>();
    ASSERT_NE(editor, nullptr);
    QWidget *curve = editor->curve();
    QWidget *volume = f.page->leftBar()->volume(0);
    EXPECT_TRUE(curve->isEnabled());
    EXPECT_TRUE(volume->isEnabled());
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        pullCable(f);
        ASSERT_TRUE(shelltest::eventually([&] {
            return connectButton->text() == ui::text::text(u"disconnected")
                && callsOf(f.platform, FakePlatform::Call::Message) == loss;
        })) << callsOf(f.platform, FakePlatform::Call::Message);
        EXPECT_EQ(f.platform.openBoxes(), 1);
        EXPECT_EQ(f.platform.calls.back().text, ui::text::text(u"msg.device_disconnected"));
        EXPECT_FALSE(curve->isEnabled());
        EXPECT_FALSE(volume->isEnabled());
        EXPECT_TRUE(connectButton->isEnabled());

        f.processor->replug();
        ASSERT_TRUE(shelltest::eventually(
            [&] { return completedSynchronisations(f.synchronised) == loss + 1; }, 10000));
        EXPECT_EQ(f.platform.openBoxes(), 0);
        EXPECT_EQ(connectButton->text(), ui::text::text(u"connected"));
        EXPECT_TRUE(curve->isEnabled());
        EXPECT_TRUE(volume->isEnabled());
        const QString reread
            = ui::text::text(u"link.reread", { { QStringLiteral("mode"), QStringLiteral("POP") } });
        EXPECT_TRUE(noticeTexts(f).contains(reread)) << noticeTexts(f).join(u'|').toStdString();
    }
    EXPECT_EQ(callsOf(f.platform, FakePlatform::Call::Message), 3);
}

// The System and Rec dialogs, opened while linked, write to the processor: a loss disables
// their content (their close button stays live) and the return enables it again. Meanwhile
// the menu's Import EQ is refused.
TEST(ShellPageBehaviour, OpenDialogsThatWriteAreDisabledWhileTheLinkIsDown)
{
    struct Case
    {
        const char *name;
        void (ui::TabRow::*open)();
    };
    for (const Case &c : { Case { "system", &ui::TabRow::systemRequested },
             Case { "rec", &ui::TabRow::recRequested } }) {
        SCOPED_TRACE(c.name);
        ShellPage f;
        ASSERT_TRUE(f.showConnected());
        Q_EMIT(f.page->tabRow()->*c.open)();
        ui::ShellDialog *dialog = nullptr;
        ASSERT_TRUE(shelltest::eventually([&] {
            dialog = f.page->window()->findChild<ui::ShellDialog *>();
            return dialog && dialog->isVisible() && dialog->content();
        }));
        QWidget *content = dialog->content();
        ASSERT_NE(dialog->closeButton(), nullptr);
        EXPECT_TRUE(content->isEnabled());

        pullCable(f);
        ASSERT_TRUE(shelltest::eventually([&] {
            return f.page->leftBar()->connectButton()->text() == ui::text::text(u"disconnected");
        }));
        EXPECT_FALSE(content->isEnabled());
        EXPECT_NE(content->graphicsEffect(), nullptr); // drawn faded, as the page's panels
        EXPECT_TRUE(dialog->closeButton()->isEnabled());
        // Import EQ, whose bands would reach the screen only, is refused before a file is asked.
        Q_EMIT f.page->shellMenuBar()->importEqRequested();
        EXPECT_EQ(callsOf(f.platform, FakePlatform::Call::OpenFile), 0);
        EXPECT_EQ(f.platform.calls.back().kind, ui::Platform::MessageKind::Warning);
        EXPECT_EQ(f.platform.calls.back().text, ui::text::text(u"msg.device_disconnected"));

        f.processor->replug();
        ASSERT_TRUE(shelltest::eventually(
            [&] { return completedSynchronisations(f.synchronised) == 2; }, 10000));
        EXPECT_TRUE(content->isEnabled());
        EXPECT_EQ(content->graphicsEffect(), nullptr);
        dialog->close();
    }
}

// A band dragged as the cable goes, and a field changed while the processor is away (as a
// dialog's control does), never reach it: the reading after the return shows the processor's
// values again, and the notice names both edits in the page's language.
TEST(ShellPageBehaviour, EditsThatMissedTheProcessorAreNamedWhenItIsBack)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ASSERT_TRUE(f.settled());
    auto *editor = f.page->panelArea()->current()->findChild<ui::ChannelPanel *>();
    ASSERT_NE(editor, nullptr);
    ui::EqCurveView *curve = editor->curve();
    const int storedGain = curve->infoList()[4]->gain;
    const auto center = curve->handleCenter(4);
    ASSERT_TRUE(center);

    pullCable(f);
    const QPoint from = center->toPoint();
    QTest::mousePress(curve, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(curve, from - QPoint(0, 40));
    QTest::mouseRelease(curve, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 40));
    ASSERT_NE(curve->infoList()[4]->gain, storedGain);
    ASSERT_TRUE(shelltest::eventually([&] { return !f.stack.service().connected(); }));
    f.stack.service().setFieldValue("music.input", 1 - f.stack.service().fieldValue("music.input"));

    f.processor->replug();
    ASSERT_TRUE(shelltest::eventually(
        [&] { return completedSynchronisations(f.synchronised) == 2; }, 10000));
    EXPECT_EQ(curve->infoList()[4]->gain, storedGain);
    // In the order they were lost: the drag's write may fail after the later edit was dropped.
    const QString band = ui::text::fieldNameText(u"music.eq.4");
    const QString input = ui::text::fieldNameText(u"music.input");
    EXPECT_EQ(band, QStringLiteral("音乐 · EQ 5"));
    EXPECT_EQ(input, QStringLiteral("音乐 · 信号源"));
    const auto unsentLine = [](const QString &first, const QString &second) {
        return ui::text::text(u"link.unsent",
            { { QStringLiteral("fields"), first + ui::text::text(u"link.separator") + second } });
    };
    ASSERT_TRUE(shelltest::eventually([&] {
        const QStringList lines = noticeTexts(f).join(u'\n').split(u'\n');
        return lines.contains(unsentLine(band, input)) || lines.contains(unsentLine(input, band));
    })) << noticeTexts(f).join(u'|').toStdString();
    // Said once: the next reading has nothing more to name.
    EXPECT_TRUE(f.stack.engine().takeLostWrites().isEmpty());
}

// No processor: the start-up attempt stays silent; a click that fails opens exactly one
// troubleshooting dialog and leaves the caption at Offline.
TEST(ShellPageBehaviour, FailedClickOpensOneTroubleshootingDialog)
{
    ShellPage f;
    sim::SimKnobs knobs = f.processor->knobs();
    knobs.unplugAfter = 0; // gone at the first probe
    f.processor->setKnobs(knobs);
    f.page->resize(980, 650);
    f.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
    ui::ConnectionController &link = *f.page->findChild<ui::ConnectionController *>();
    QTRY_VERIFY_WITH_TIMEOUT(f.processor->isUnplugged() && !link.isConnecting(), 10000);
    EXPECT_TRUE(f.page->findChildren<ui::TroubleshootDialog *>().isEmpty());

    QPushButton *connectButton = f.page->leftBar()->connectButton();
    QTest::mouseClick(connectButton, Qt::LeftButton);
    EXPECT_TRUE(link.isConnecting());
    QTest::mouseClick(connectButton, Qt::LeftButton); // during the attempt: ignored
    QTRY_VERIFY_WITH_TIMEOUT(!link.isConnecting(), 10000);
    const QList<ui::TroubleshootDialog *> dialogs
        = f.page->findChildren<ui::TroubleshootDialog *>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front()->isVisible());
    EXPECT_EQ(connectButton->text(), ui::text::text(u"disconnected"));
}

// On Linux the dialog after a failed click says what the search listed and gives the steps that
// apply there, not the Windows advice.
TEST(ShellPageBehaviour, FailedClickOnLinuxNamesWhatTheSearchListed)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows shows the processor's own advice";
#endif
    ShellPage f;
    pullCable(f);
    f.page->resize(980, 650);
    f.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
    ui::ConnectionController &link = *f.page->findChild<ui::ConnectionController *>();
    QTRY_VERIFY_WITH_TIMEOUT(f.processor->isUnplugged() && !link.isConnecting(), 10000);
    QTest::mouseClick(f.page->leftBar()->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!link.isConnecting(), 10000);
    const QList<ui::TroubleshootDialog *> dialogs
        = f.page->findChildren<ui::TroubleshootDialog *>();
    ASSERT_EQ(dialogs.size(), 1);
    const QStringList ids = f.stack.connection().lastAttempt().usbIds;
    const QString tried = ids.isEmpty()
        ? ui::text::text(u"troubleshoot.usbNone")
        : ui::text::text(u"troubleshoot.usbFound", { { QStringLiteral("ids"), ids.join(u", ") } });
    QStringList rows;
    for (const QLabel *row : dialogs.front()->findChildren<QLabel *>())
        rows << row->text();
    EXPECT_TRUE(rows.contains(tried)) << rows.join(u'|').toStdString();
    EXPECT_TRUE(rows.contains(ui::text::text(u"troubleshoot.udev")));
    EXPECT_FALSE(rows.contains(ui::text::text(u"troubleshoot.msg2")));
}

// The bottom bar's Mode Copy button in Disco mode names Disco (劲舞) as the source and Sing (唱歌)
// as the destination, in the Chinese the page starts in; answered No, nothing is copied.
TEST(ShellPageBehaviour, CopyModeQuestionInDiscoModeNamesDiscoAsTheSource)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    f.stack.service().setSingMode(1);
    auto *bar = f.page->findChild<ui::BottomBar *>();
    ASSERT_NE(bar, nullptr);
    QTRY_VERIFY(bar->copyModeButton()->isVisible());
    ASSERT_TRUE(f.settled()); // the switch to Disco has reached the processor
    const sim::ProcessorState before = f.processor->state();
    QTest::mouseClick(bar->copyModeButton(), Qt::LeftButton);
    QTRY_COMPARE(callsOf(f.platform, FakePlatform::Call::YesNo), 1);
    EXPECT_EQ(
        f.platform.calls.back().text, QStringLiteral("是否将当前 劲舞 模式数据复制到 唱歌 模式？"));
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(f.processor->state().modes, before.modes);
    EXPECT_FALSE(f.feedback.loading().isShown());
}

// A new panel takes the focus where the old one held it, so the next arrow key works in the
// panel and never turns a master volume up; a master volume that holds it keeps it.
TEST(ShellPageBehaviour, SwitchingPanelsKeepsTheFocusWhereItWas)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    f.page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.page.get()));
    ui::PanelArea *area = f.page->panelArea();
    ui::VolumeSlider *music = f.page->leftBar()->volume(0)->slider();
    struct Case
    {
        const char *name;
        std::function<QWidget *()> focused;
        bool staysInPanels;
    };
    const Case cases[] = {
        { "a panel control", [&] { return area->current()->findChild<ui::SliderControl *>(); },
            true },
        { "the music master volume", [&] { return music; }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.page->setSelectedTabIndex(0);
        QWidget *start = c.focused();
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return start->hasFocus(); }));
        const int volume = music->value();
        // Ctrl+S, the keyboard's way to another panel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return area->index() == 10; }));
        QWidget *now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        if (c.staysInPanels) {
            EXPECT_TRUE(area->current()->isAncestorOf(now)) << now->metaObject()->className();
            QTest::keyClick(now, Qt::Key_Up);
            EXPECT_EQ(music->value(), volume);
        } else {
            EXPECT_EQ(now, music);
        }
    }
}
