/*
 * Works the Rec panel's sliders through typing, keys, wheel, mouse and accessibility, and checks
 * that each edit reaches the right field. An edit passes from the control into the session's
 * parameter tree and over the simulated link to the processor, so the tests call settle() before
 * they read the processor's tree. RecRig supplies the link and a panel built on its trees. The
 * last test opens the same panel as a dialog from a full shell page, edits through it and saves a
 * picture of it in both languages.
 */
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "tests/support/panelfixture.h"
#include "tests/support/picturepath.h"
#include "tests/support/simlink.h"
#include "tests/ui/dialogfixture.h"
#include "tests/ui/shellpage.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/recslider.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/volumeslider.h"
#include "ui/dialogs/recpanel.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/shell/tabrow.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using paneltest::number;

// The Rec dialog's content on the whole stack against the simulated processor, synchronised.
struct RecRig
{
    // The link is synchronised before the panel is built, so the controls start from the
    // processor's values. A constructor cannot use ASSERT, which returns a value-less result from
    // the function; a failed connection is recorded here and the test body still runs.
    RecRig()
    {
        EXPECT_TRUE(link.connectAndSync());
        panel = std::make_unique<ui::RecPanel>(link.service.trees());
        // The width is integer arithmetic: 980 * 58 is 56840, and dividing by 100 gives 568
        // pixels.
        panel->resize(980 * 58 / 100, 455);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    model::ParameterTree processorTree() const { return dialogtest::processorTree(link); }

    ui::SliderControl *control(const char *path) const
    {
        return panel->control(QString::fromUtf8(path));
    }

    // Declared before the panel and so destroyed after it: the panel is built on this link's
    // trees.
    sessiontest::SimLink link;
    std::unique_ptr<ui::RecPanel> panel;
};

// A path that holds no LevelField is recorded as a failure and gives -1. A flip check cannot pass
// by accident on such a path: 1 - (-1) expects 2, while the second read gives -1 again.
int phaseOf(const model::ParameterTree &tree, const std::string &path)
{
    const auto level = std::dynamic_pointer_cast<model::LevelField>(tree.field(path));
    EXPECT_NE(level, nullptr) << path;
    return level ? level->phase : -1;
}

struct Edit
{
    std::string path;
    // The value typed into the control's value box, or set through accessibility for a volume.
    int input;
};

// Each control's field in its table order; distinct values per control so that a slider bound
// to its neighbour's field (or to the other output) cannot pass.
TEST(RecPanel, EverySendAndVolumeWritesItsOwnField)
{
    RecRig rig;
    const std::vector<Edit> edits = {
        { "rec1.mscLVol", 101 },
        { "rec1.mscRVol", 12 },
        { "rec1.micVol", 23 },
        { "rec1.echoLVol", 34 },
        { "rec1.echoRVol", 45 },
        { "rec1.revLVol", 56 },
        { "rec1.revRVol", 200 },
        { "rec1.vol", 71 },
        { "rec2.mscLVol", 150 },
        { "rec2.mscRVol", 13 },
        { "rec2.micVol", 24 },
        { "rec2.echoLVol", 35 },
        { "rec2.echoRVol", 46 },
        { "rec2.revLVol", 57 },
        { "rec2.revRVol", 68 },
        { "rec2.vol", 9 },
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.path);
        ui::SliderControl *control = rig.control(edit.path.c_str());
        ASSERT_NE(control, nullptr);
        // The input has to differ from what the processor already holds, or the checks below would
        // pass without any write.
        ASSERT_NE(number(rig.processorTree(), edit.path), edit.input);
        if (qobject_cast<ui::VolumeSlider *>(control))
            paneltest::setAccessibleValue(control, edit.input);
        else
            paneltest::type(control, QString::number(edit.input));
        // The session's tree, the processor's tree and the control are compared separately, so a
        // failure tells how far the edit got.
        ASSERT_TRUE(rig.link.settle());
        EXPECT_EQ(number(rig.link.service.info(), edit.path), edit.input);
        EXPECT_EQ(number(rig.processorTree(), edit.path), edit.input);
        EXPECT_EQ(control->value(), edit.input);
    }
}

TEST(RecPanel, KeysWheelAndPolarityReachTheProcessor)
{
    RecRig rig;
    auto *volume = rig.panel->volume(1);
    const int volumeBefore = number(rig.processorTree(), "rec2.vol");
    // At 0 there would be no room for the single step down that Key_Down has to make.
    ASSERT_GT(volumeBefore, 0);
    QSignalSpy emitted(volume, &ui::SliderControl::valueChange);
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Down);
    // No mute button here: Space and Enter flip nothing and write nothing.
    QTest::keyClick(volume, Qt::Key_Space);
    QTest::keyClick(volume, Qt::Key_Return);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(number(rig.processorTree(), "rec2.vol"), volumeBefore - 1);
    // Three keys were pressed and one signal is allowed. The value alone would not show a Space
    // that muted and a Return that restored it; the count does.
    EXPECT_EQ(emitted.count(), 1);
    EXPECT_TRUE(volume->muteButton()->isHidden());

    ui::RecSlider *mic = rig.panel->send(0, 2);
    const int micBefore = number(rig.processorTree(), "rec1.micVol");
    // In Qt's units -120 is one notch of a common wheel. Neither the size nor the direction of the
    // step is fixed here: the value must move, and the processor must end up with what the slider
    // shows.
    EXPECT_TRUE(paneltest::wheel(mic, -120));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_NE(mic->value(), micBefore);
    EXPECT_EQ(number(rig.processorTree(), "rec1.micVol"), mic->value());

    // Output and position both count from 0, so (1, 6) is the seventh send of rec2, revRVol.
    ui::RecSlider *rev = rig.panel->send(1, 6);
    const int phaseBefore = phaseOf(rig.processorTree(), "rec2.revRVol");
    QTest::mouseClick(rev->polarityButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(phaseOf(rig.processorTree(), "rec2.revRVol"), 1 - phaseBefore);
    EXPECT_EQ(rev->phase(), 1 - phaseBefore);
    // The level travels with the polarity and stays what it was.
    EXPECT_EQ(number(rig.processorTree(), "rec2.revRVol"), rev->value());
}

TEST(RecPanel, SendDraggedToItsTopStoresTwoHundred)
{
    RecRig rig;
    ui::RecSlider *send = rig.panel->send(1, 0);
    ASSERT_NE(number(rig.processorTree(), "rec2.mscLVol"), 200);
    QSignalSpy spy(send, &ui::SliderControl::valueChange);
    const QRectF groove = send->track()->grooveRect();
    // The point is the top edge of the track widget, in the middle of the groove. Press and
    // release land on it with no move between them, so these two events alone must bring the value
    // to 200.
    const QPoint top(static_cast<int>(groove.center().x()), 0);
    QTest::mousePress(send->track(), Qt::LeftButton, Qt::NoModifier, top);
    QTest::mouseRelease(send->track(), Qt::LeftButton, Qt::NoModifier, top);
    // last() needs a non-empty list, hence the ASSERT. The last signal counts, as the gesture may
    // emit more than one.
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toInt(), 200);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(number(rig.processorTree(), "rec2.mscLVol"), 200);
}

TEST(RecPanel, ShowsValuesChangedElsewhere)
{
    RecRig rig;
    rig.link.service.setFieldValue("rec1.vol", 33);
    // Read with no settle() and no turn of the event loop in between, so the slider has to be
    // updated within the call above.
    EXPECT_EQ(rig.panel->volume(0)->value(), 33);
    auto level = std::dynamic_pointer_cast<model::LevelField>(
        rig.link.service.info().field("rec2.echoLVol"));
    ASSERT_NE(level, nullptr);
    // The field is shared with the tree and changed in place; writeField() then announces level
    // and polarity together, and the slider must show both.
    level->num = 180;
    level->phase = 1;
    rig.link.service.writeField("rec2.echoLVol");
    ui::RecSlider *echo = rig.panel->send(1, 3);
    EXPECT_EQ(echo->value(), 180);
    EXPECT_EQ(echo->phase(), 1);
    // The same send of the other output must still show its own field.
    EXPECT_EQ(rig.panel->send(0, 3)->value(), number(rig.link.service.info(), "rec1.echoLVol"));
    EXPECT_TRUE(rig.link.settle());
}

TEST(RecPanel, LabelsAreTheTableKeysAndFollowTheLanguage)
{
    RecRig rig;
    ui::text::TextService texts;
    // The switch reaches the widgets as posted events.
    const auto switchTo = [&texts](ui::text::Language language) {
        texts.setLanguage(language);
        QApplication::processEvents();
    };
    switchTo(ui::text::Language::En);
    EXPECT_EQ(rig.panel->send(0, 0)->label()->text(), QStringLiteral("Music Vol L"));
    EXPECT_EQ(rig.panel->send(1, 2)->label()->text(), QStringLiteral("MIC Vol"));
    EXPECT_EQ(rig.panel->volume(0)->label()->text(), QStringLiteral("Rec L Vol"));
    EXPECT_EQ(rig.panel->volume(1)->label()->text(), QStringLiteral("Rec R Vol"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(rig.panel->volume(1));
    ASSERT_NE(accessible, nullptr);
    // Both halves share their labels; a reader hears which half first.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Rec.R Rec R Vol"));
    const auto name = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(rig.panel->send(0, 0)), QStringLiteral("Rec.L Music Vol L"));
    EXPECT_EQ(name(rig.panel->send(1, 0)), QStringLiteral("Rec.R Music Vol L"));
    switchTo(ui::text::Language::Zh);
    EXPECT_EQ(rig.panel->volume(1)->label()->text(), QStringLiteral("输出音量R"));
    // This is the interface fetched before the switch, so its name has to follow the label's new
    // text.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Rec.R 输出音量R"));
    texts.setLanguage(ui::text::Language::En);
}

} // namespace

TEST(RecDialog, TabRowOpensItModalOverTheWindowWithoutChangingTheTab)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    const int tab = page.selectedTabIndex();
    Q_EMIT page.tabRow()->recRequested();
    ui::ShellDialog *dialog = nullptr;
    // Polls until a dialog with this object name is visible, and leaves it in the outer variable
    // for the rest of the test.
    ASSERT_TRUE(shelltest::eventually([&] {
        dialog = page.window()->findChild<ui::ShellDialog *>(QStringLiteral("rec-dialog"));
        return dialog && dialog->isVisible();
    }));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name),
        ui::text::text(u"tab.rec")); // a reader hears which dialog opened
    EXPECT_NE(dialog->closeButton(), nullptr);
    EXPECT_EQ(page.selectedTabIndex(), tab);
    auto *panel = qobject_cast<ui::RecPanel *>(dialog->content());
    ASSERT_NE(panel, nullptr);

    // The dialog's send writes through the page's own session.
    const int before = number(f.stack.service().info(), "rec1.revLVol");
    // Types 77, or 78 when the field already holds 77, so the edit is a real change from any
    // starting value.
    paneltest::type(panel->send(0, 5), QString::number(before == 77 ? 78 : 77));
    ASSERT_TRUE(f.settled());
    EXPECT_EQ(number(f.stack.service().info(), "rec1.revLVol"), before == 77 ? 78 : 77);

    for (const bool english : { true, false }) {
        // toggleLanguage() just flips, so it is called when the current language is not the wanted
        // one. The loop therefore works from either starting language.
        if ((page.language() == QLatin1String("en")) != english)
            page.toggleLanguage();
        // Handling one posted event can post others, such as a new layout after a text change, so
        // several turns are run.
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(panel->volume(0)->label()->text(), ui::text::text(u"rec.rec1Vol"));
        // The dialog over its shaded window, as the user sees them.
        QWidget *window = page.window();
        // grab() paints a widget and its children but not a separate window. The dialog is grabbed
        // by itself and painted at its offset from the window's origin.
        QImage picture = window->grab().toImage();
        {
            QPainter painter(&picture);
            painter.drawPixmap(
                dialog->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), dialog->grab());
        }
        // grab() yields device pixels, so this size also relies on a device pixel ratio of 1.
        EXPECT_EQ(picture.size(), QSize(980, 650));
        EXPECT_TRUE(
            picture.save(uitest::picturePath(english ? "rec-dialog-en.png" : "rec-dialog-zh.png")));
        // Every control stands wholly inside the dialog's content box.
        for (int output = 0; output < ui::RecPanel::kOutputs; ++output) {
            for (int position = 0; position < ui::RecPanel::kSends; ++position) {
                QWidget *send = panel->send(output, position);
                EXPECT_TRUE(
                    panel->rect().contains(QRect(send->mapTo(panel, QPoint(0, 0)), send->size())));
            }
        }
    }
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // Hiding is not enough: the dialog must no longer be among the window's children.
    EXPECT_TRUE(shelltest::eventually([&] {
        return !page.window()->findChild<ui::ShellDialog *>(QStringLiteral("rec-dialog"));
    }));
}
