#include "ui/dialogs/shelldialog.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct FrameCase
{
    ui::ShellDialog::Frame frame;
    QSize window;
    QSize dialog;
    QSize box;
    int contentHeight = 0; // the content's smallest height, 0 for a line of text
};

// Sizes follow the window: the whole-window box is 58 base text sizes wide (12 px at 980 × 650,
// the smallest text size, 9 px, at 640 × 360) and 70 % high, higher for a content that needs it
// (the smallest text does not shrink with the window), never higher than the window; the
// centred frames take their share of the window.
TEST(ShellDialog, SizesItselfFromTheWindowItStandsOver)
{
    using Frame = ui::ShellDialog::Frame;
    const FrameCase cases[] = {
        { Frame::WindowBox, { 980, 650 }, { 696, 455 }, { 696, 455 } },
        { Frame::WindowBox, { 640, 360 }, { 522, 252 }, { 522, 252 } },
        // The box holds its close button above the content.
        { Frame::WindowBox, { 640, 360 }, { 522, 325 }, { 522, 325 }, 300 },
        { Frame::WindowBox, { 640, 360 }, { 522, 360 }, { 522, 360 }, 500 },
        { Frame::Centred35, { 980, 650 }, { 343, 227 }, { 343, 227 } },
    };
    for (const FrameCase &c : cases) {
        QWidget window;
        window.resize(c.window);
        ui::ShellDialog dialog(&window, c.frame, true);
        auto *content = new QLabel(QStringLiteral("content"));
        content->setMinimumHeight(c.contentHeight);
        dialog.setContent(content);
        EXPECT_EQ(dialog.size(), c.dialog) << int(c.frame) << " in " << c.window.width();
        EXPECT_EQ(dialog.content()->parentWidget()->size(), c.box)
            << int(c.frame) << " in " << c.window.width();
    }
}

// The whole-window box dims its window with a shade inside the window (a see-through dialog
// window is black where nothing composites windows): shown over everything with the dialog,
// following the window's resizes, gone with the dialog.
TEST(ShellDialog, WholeWindowBoxShadesItsWindowFromInside)
{
    QWidget window;
    window.resize(980, 650);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    // No layout moves the label, so it stays in the window's top-left corner and pixel (2, 2) is
    // the same spot in both pictures below.
    auto *underneath = new QLabel(QStringLiteral("panel"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Searched anew on each call, so a deleted shade shows as null instead of a dangling pointer.
    const auto shade
        = [&window] { return window.findChild<QWidget *>(QStringLiteral("shellDialogBackdrop")); };
    {
        ui::ShellDialog dialog(&window, ui::ShellDialog::Frame::WindowBox, true);
        dialog.setContent(new QLabel(QStringLiteral("content")));
        EXPECT_FALSE(dialog.testAttribute(Qt::WA_TranslucentBackground));
        ASSERT_NE(shade(), nullptr);
        EXPECT_FALSE(shade()->isVisible());

        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(shade()->isVisible());
        EXPECT_EQ(shade()->geometry(), window.rect());
        EXPECT_EQ(window.childAt(underneath->geometry().center()), underneath)
            << "the shade lets clicks through";
        // The window's grab paints its children, the shade among them, but not the dialog, which
        // is a window of its own; the label's grab holds only the label.
        const QImage shaded = window.grab().toImage();
        const QImage plain = underneath->grab().toImage();
        EXPECT_EQ(qGray(plain.pixel(2, 2)), 255);
        EXPECT_LT(qGray(shaded.pixel(2, 2)), 200);

        window.resize(640, 360);
        EXPECT_EQ(shade()->geometry(), window.rect());
        dialog.hide();
        EXPECT_FALSE(shade()->isVisible());
        dialog.show();
        EXPECT_TRUE(shade()->isVisible());
    }
    // Runs deletions put off with deleteLater, which no event loop gets to here; a shade released
    // that way would still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shade(), nullptr);

    ui::ShellDialog centred(&window, ui::ShellDialog::Frame::Centred60, true);
    EXPECT_EQ(shade(), nullptr);
}

TEST(ShellDialog, CentredFrameTakesSixtyPercentAndFollowsAResize)
{
    QWidget window;
    window.resize(980, 650);
    ui::ShellDialog dialog(&window, ui::ShellDialog::Frame::Centred60, false);
    dialog.setContent(new QLabel(QStringLiteral("content")));
    EXPECT_EQ(dialog.width(), 588);
    EXPECT_LE(dialog.height(), 650);
    EXPECT_EQ(dialog.closeButton(), nullptr);

    // A hidden window holds its resize events back until shown.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(640, 360);
    EXPECT_EQ(dialog.width(), 384);
    EXPECT_EQ(dialog.baseTextSize(), 9); // the smallest text size
}

TEST(ShellDialog, NotClosableIgnoresEscapeAndDisablesItsCloseButton)
{
    QWidget window;
    window.resize(980, 650);
    window.show();
    ui::ShellDialog dialog(&window, ui::ShellDialog::Frame::Centred60, true);
    dialog.setContent(new QLabel(QStringLiteral("updating")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    dialog.setClosable(false);
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    // QDialog by itself rejects on Escape, so the dialog has to hold the key back while it is not
    // closable.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    dialog.setClosable(true);
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// QPointer turns null when its object dies. No event loop turn lies between the second setContent
// and the check, so the old content must be deleted at once, not through deleteLater.
TEST(ShellDialog, ANewContentReplacesAndDeletesTheOldOne)
{
    QWidget window;
    ui::ShellDialog dialog(&window, ui::ShellDialog::Frame::Centred35, true);
    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    dialog.setContent(first);
    dialog.setContent(new QLabel(QStringLiteral("second")));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(qobject_cast<QLabel *>(dialog.content())->text(), QStringLiteral("second"));
}

} // namespace

// A screen reader names the cross in the page's language, also after a switch while open.
TEST(ShellDialog, CloseButtonIsNamedInTheLanguageInForce)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::Zh);
    QWidget window;
    ui::ShellDialog dialog(&window, ui::ShellDialog::Frame::Centred60, true);
    const auto name = [&dialog] {
        return QAccessible::queryAccessibleInterface(dialog.closeButton())->text(QAccessible::Name);
    };
    EXPECT_EQ(name(), QStringLiteral("关闭"));
    texts.setLanguage(ui::text::Language::En);
    QApplication::processEvents(); // the switch reaches widgets as posted events
    EXPECT_EQ(name(), QStringLiteral("Close"));
}
