/*
 * Tests the overlay that covers a host widget while work is in progress. A small fixture supplies
 * a host with a focused button, a shortcut and signal spies, so a test can tell whether input got
 * through. The service keeps a single overlay as a child of the host: show replaces its text, and
 * one close hides it however many shows came before. Further tests cover resizing, a host
 * destroyed early, a language switch and a saved picture.
 */
#include "tests/support/picturepath.h"
#include "ui/base/loadingoverlay.h"
#include "ui/base/loadingservice.h"
#include "ui/base/toastservice.h"
#include "ui/text/textservice.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using ui::LoadingOverlay;
using ui::LoadingService;

namespace {

// A page with a button that has the keyboard and a Ctrl+S shortcut, shown and active.
struct Page
{
    // Must stay the first member: the initialisers below use it, and reverse destruction removes
    // the spies and the service before the host. The button and the shortcut belong to the host as
    // its children.
    QWidget host;
    QPushButton *button = new QPushButton(QStringLiteral("Press"), &host);
    QShortcut *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &host);
    QSignalSpy clicks { button, &QPushButton::clicked };
    QSignalSpy shortcuts { shortcut, &QShortcut::activated };
    LoadingService loading { &host };

    Page()
    {
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(button);
        host.resize(640, 360);
        host.show();
        host.activateWindow();
        button->setFocus();
    }

    // Waits for activation first, since the button cannot report focus in an inactive window.
    bool ready() { return QTest::qWaitForWindowActive(&host) && button->hasFocus(); }
    LoadingOverlay *overlay() { return host.findChild<LoadingOverlay *>(); }

    // Input as a person gives it: through the window, so it lands on whatever is on top.
    void clickButton()
    {
        // Sending the click to the button widget itself would bypass the overlay, so it goes to
        // the native window at the button's mapped centre.
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier,
            button->mapTo(&host, button->rect().center()));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(host.windowHandle(), key, modifiers);
    }
};

} // namespace

TEST(LoadingService, BlocksClicksKeysAndShortcutsUntilClosed)
{
    Page page;
    ASSERT_TRUE(page.ready());
    page.loading.show(u"Syncing");
    ASSERT_TRUE(page.loading.isShown());
    EXPECT_EQ(page.overlay()->geometry(), page.host.rect());

    page.clickButton();
    // Space would press the button if it still had the focus.
    page.press(Qt::Key_Space);
    page.press(Qt::Key_Tab);
    page.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(page.clicks.count(), 0);
    EXPECT_EQ(page.shortcuts.count(), 0);
    EXPECT_FALSE(page.button->hasFocus());

    page.loading.close();
    EXPECT_FALSE(page.loading.isShown());
    EXPECT_TRUE(page.button->hasFocus()); // the keyboard goes back where it was
    page.clickButton();
    page.press(Qt::Key_S, Qt::ControlModifier);
    // Exactly one: the click made under the overlay was dropped, not held back and delivered after
    // the close.
    EXPECT_EQ(page.clicks.count(), 1);
    EXPECT_EQ(page.shortcuts.count(), 1);
}

TEST(LoadingService, ANewShowReplacesTheOldAndOneCloseEndsIt)
{
    Page page;
    page.loading.show(u"Reading");
    page.loading.show(u"Writing");
    page.loading.show(u"Copying mode data...");
    ASSERT_EQ(page.host.findChildren<LoadingOverlay *>().size(), 1);
    EXPECT_EQ(page.overlay()->shownText(), QStringLiteral("Copying mode data..."));

    page.loading.close();
    EXPECT_FALSE(page.loading.isShown());
    // After close the overlay is still a child of the host, only hidden.
    EXPECT_TRUE(page.overlay()->isHidden());
    page.loading.close(); // nothing open: no effect
    EXPECT_FALSE(page.loading.isShown());
}

TEST(LoadingService, CoversTheHostAfterItIsResized)
{
    Page page;
    page.loading.show(u"Syncing");
    page.host.resize(980, 650);
    EXPECT_EQ(page.overlay()->geometry(), QRect(0, 0, 980, 650));
}

TEST(LoadingService, OutlivedByNothingWhenTheHostGoesFirst)
{
    // Held by pointer so that the host can be destroyed while the service is still alive.
    auto host = std::make_unique<QWidget>();
    LoadingService loading(host.get());
    loading.show(u"Syncing");
    host.reset();
    EXPECT_FALSE(loading.isShown());
    // With the host gone, both calls must simply return; there is no widget left to cover.
    loading.show(u"Syncing");
    loading.close();
}

TEST(LoadingService, TheTextFollowsALanguageSwitchWhileShown)
{
    ui::text::TextService texts;
    Page page;
    // This string is a key in the language table, so the overlay shows its translation rather than
    // the string itself.
    page.loading.show(u"msg.syncing_data");
    EXPECT_EQ(page.overlay()->shownText(), QStringLiteral("正在同步数据"));
    texts.setLanguage(ui::text::Language::En);
    // Polled, so the new text may arrive through the event loop.
    QTRY_COMPARE(page.overlay()->shownText(), QStringLiteral("Syncing data"));
}

// The overlay dims the page and a notice stands at the bottom centre; written for a look by eye.
TEST(LoadingService, PictureWithANotice)
{
    ui::text::TextService texts;
    Page page;
    page.host.setStyleSheet(QStringLiteral("background: #ffffff;")); // cascades to every child
    ui::ToastService toasts(&page.host);
    toasts.show(u"msg.copy_mode_success");
    page.loading.show(u"msg.syncing_data");
    const QImage picture = page.host.grab().toImage();
    EXPECT_TRUE(picture.save(uitest::picturePath("loading-and-toast-zh.png")));
    const QColor corner = picture.pixelColor(2, 2);
    // White has lightness 255, so a value below 128 means the overlay took away about half of it
    // or more.
    EXPECT_LT(corner.lightness(), 128); // dimmed white
}
