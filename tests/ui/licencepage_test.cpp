/*
 * Exercises the licence notices page both as a child of a bare widget and as opened from the
 * device page. The tests load the document, compare the page's geometry with its parent's, then
 * leave by the Back button or Escape. Leaving emits closed and hides the page at once, while the
 * object itself is deleted later, so the tests poll for its disappearance.
 */
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/base/loadingservice.h"
#include "ui/dialogs/licencepage.h"
#include "ui/shell/panelarea.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using ui::LicencePage;

// The notices name every library the program links, cover the whole page whatever its size,
// scroll, and Back removes them.
TEST(LicencePage, ListsTheLibrariesOverThePageAndBackRemovesIt)
{
    QWidget page;
    page.resize(980, 650);
    page.show();
    // Created on the heap because the page deletes itself after Back; the QPointer turns null when
    // that happens.
    QPointer<LicencePage> notices = new LicencePage(&page);
    ASSERT_TRUE(notices->load());
    notices->show();
    const QString shown = notices->view()->toPlainText();
    for (const char *library :
        { "Qt 6", "Qt 6 SVG", "QCoro", "libusb", "libzip", "nlohmann-json", "LGPL-2.1" }) {
        EXPECT_TRUE(shown.contains(QLatin1String(library))) << library;
    }
    EXPECT_EQ(notices->geometry(), page.rect());
    // A maximum above zero means the text is taller than the view at this size, so there is
    // something to scroll.
    EXPECT_GT(notices->view()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(notices->backButton()->text(), QStringLiteral("Back"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(notices->backButton())->text(QAccessible::Name),
        QStringLiteral("Back"));

    // Only the parent is resized; the notices have to follow by themselves.
    page.resize(640, 360);
    EXPECT_EQ(notices->geometry(), page.rect());
    // The button's rectangle is mapped into the notices' coordinates, so the check holds however
    // deeply the button is nested.
    const QRect back(
        notices->backButton()->mapTo(notices, QPoint(0, 0)), notices->backButton()->size());
    EXPECT_TRUE(notices->rect().contains(back));

    // The spy must be connected before the click, and its count is read before the page is
    // deleted.
    QSignalSpy closed(notices.data(), &LicencePage::closed);
    QTest::mouseClick(notices->backButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(notices->isVisible());
    ASSERT_TRUE(shelltest::eventually([&] { return notices.isNull(); }));
}

TEST(LicencePage, AMissingDocumentIsNotShown)
{
    QWidget page;
    // Declared after its parent, so it is destroyed first and leaves the parent's child list; in
    // the other order the parent would try to delete an object on the stack.
    LicencePage notices(&page);
    EXPECT_FALSE(notices.load(QStringLiteral(":/licences/none.html")));
    EXPECT_TRUE(notices.view()->toPlainText().isEmpty());
}

// From the device page: over everything, the loading overlay gone, Back returns to the panels.
TEST(LicencePage, TheDevicePageShowsItOverEverything)
{
    shelltest::ShellPage f;
    f.page->resize(980, 650);
    f.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
    f.page->showLicencePage();
    // The device page creates the notices itself, so the test finds them by type among its
    // children.
    auto *notices = f.page->findChild<LicencePage *>();
    ASSERT_NE(notices, nullptr);
    EXPECT_TRUE(notices->isVisible());
    EXPECT_EQ(notices->geometry(), f.page->rect());
    EXPECT_FALSE(f.page->loading().isShown());
    // Nothing of the page stands above it.
    EXPECT_EQ(f.page->childAt(f.page->rect().center()), notices->view()->viewport());
    // At either size it fills the page and its notices are drawn in the text view.
    for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
        f.page->resize(size);
        const QImage picture = notices->grab().toImage();
        const std::string name = "licence-page-" + std::to_string(size.width()) + 'x'
            + std::to_string(size.height()) + ".png";
        EXPECT_TRUE(picture.save(uitest::picturePath(name.c_str())));
        // A grab is measured in device pixels, so this equality expects a device pixel ratio of 1.
        EXPECT_EQ(picture.size(), size);
        const QWidget *text = notices->view()->viewport();
        const QRect area(text->mapTo(notices, QPoint(0, 0)), text->size());
        EXPECT_FALSE(area.isEmpty());
        // The view's top-left pixel serves as the background colour against which the ink is
        // counted.
        EXPECT_GT(uitest::inkPixels(picture, area, picture.pixelColor(area.topLeft())), 100)
            << name;
    }

    QTest::mouseClick(notices->backButton(), Qt::LeftButton);
    ASSERT_TRUE(shelltest::eventually([&] { return !f.page->findChild<LicencePage *>(); }));
    EXPECT_TRUE(f.page->panelArea()->isVisible());
}

// With the keyboard alone: the notices take the focus and scroll, Tab stays between them and
// Back, and Escape returns the focus to where it was.
TEST(LicencePage, WorksFromTheKeyboard)
{
    QWidget page;
    page.resize(980, 650);
    auto *before = new QPushButton(QStringLiteral("Mode"), &page);
    page.show();
    // hasFocus() is true only inside the active window, so the focus checks below depend on this
    // activation.
    QApplication::setActiveWindow(&page);
    before->setFocus();
    QPointer<LicencePage> notices = new LicencePage(&page);
    ASSERT_TRUE(notices->load());
    notices->show();
    // The test sets no focus on the view; showing the page has to move it there from the Mode
    // button.
    ASSERT_TRUE(notices->view()->hasFocus());

    QTest::keyClick(notices->view(), Qt::Key_PageDown);
    EXPECT_GT(notices->view()->verticalScrollBar()->value(), 0);
    QTest::keyClick(notices->view(), Qt::Key_Tab);
    EXPECT_TRUE(notices->backButton()->hasFocus());
    // The second Tab comes back to the view instead of reaching the Mode button underneath, which
    // is still a child of the same window.
    QTest::keyClick(notices->backButton(), Qt::Key_Tab);
    EXPECT_TRUE(notices->view()->hasFocus());

    QSignalSpy closed(notices.data(), &LicencePage::closed);
    QTest::keyClick(notices->view(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    // Focus is back as soon as the key is handled, before the notices are deleted.
    EXPECT_TRUE(before->hasFocus());
    ASSERT_TRUE(shelltest::eventually([&] { return notices.isNull(); }));
}
