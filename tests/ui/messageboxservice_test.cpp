/*
 * Tests the service that opens message boxes through a platform interface. The first two tests use
 * a fake platform that records calls, which shows the kind, parent and text requested without
 * opening a window. The others use the Qt platform and look for real QMessageBox children of the
 * page. Boxes there do not block the caller and are deleted after being dismissed, so their
 * removal is awaited with polling.
 */
#include "tests/support/fakeplatform.h"
#include "tests/support/logcapture.h"
#include "ui/base/messageboxservice.h"
#include "ui/base/qtplatform.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using ui::MessageBoxService;
using ui::Platform;
using uitest::FakePlatform;

TEST(MessageBoxService, EachOperationOpensItsKindOfBoxWithTheText)
{
    QWidget page;
    FakePlatform platform;
    MessageBoxService boxes(&page, platform);
    struct Case
    {
        // A member pointer lets one loop drive the four operations, which share a signature.
        void (MessageBoxService::*operation)(QStringView);
        Platform::MessageKind kind;
    };
    const Case cases[] = {
        { &MessageBoxService::show, Platform::MessageKind::Plain },
        { &MessageBoxService::success, Platform::MessageKind::Information },
        { &MessageBoxService::warn, Platform::MessageKind::Warning },
        { &MessageBoxService::error, Platform::MessageKind::Error },
    };
    for (const Case &c : cases) {
        // Clears the previous case's record, so the size check below counts this call alone.
        platform.calls.clear();
        (boxes.*c.operation)(u"Timed out waiting for the processor");
        ASSERT_EQ(platform.calls.size(), 1u);
        EXPECT_EQ(platform.calls[0].call, FakePlatform::Call::Message);
        EXPECT_EQ(platform.calls[0].kind, c.kind);
        EXPECT_EQ(platform.calls[0].parent, &page);
        EXPECT_EQ(platform.calls[0].text, QStringLiteral("Timed out waiting for the processor"));
    }
}

TEST(MessageBoxService, AnEmptyKeyIsLoggedAndOpensNothing)
{
    FakePlatform platform;
    MessageBoxService boxes(nullptr, platform);
    // Capturing has to start before the calls whose warnings it collects.
    const LogCapture log("mz350.ui");
    boxes.show(u"");
    boxes.error(u"");
    EXPECT_TRUE(platform.calls.empty());
    const LogCapture::Line warning { QtWarningMsg, "Toast message is empty" };
    // One warning for each call, whichever kind of box was asked for.
    EXPECT_EQ(log.lines(), std::vector<LogCapture::Line>({ warning, warning }));
}

// The caller goes on at once and the service may be gone before the box is dismissed.
TEST(MessageBoxService, TheBoxOutlivesTheServiceThatOpenedIt)
{
    QWidget page;
    page.show();
    ui::QtPlatform platform;
    auto boxes = std::make_unique<MessageBoxService>(&page, platform);
    boxes->error(u"Write failed");
    // The box is found below as a child of the page, so destroying the service does not take it
    // along.
    boxes.reset();

    auto *box = page.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), QStringLiteral("Write failed"));
    QPointer<QMessageBox> guard = box;
    box->button(QMessageBox::Ok)->click();
    // The box is deleted through the event loop, not inside click(), hence the wait.
    QTRY_VERIFY(guard.isNull());
}

// A box about a state that ends by itself (the link lost), with the program's own boxes: asked
// again while it is open, no second box opens; closing it takes it down; once the user has
// dismissed it, the next report opens a box again.
TEST(MessageBoxService, AStateBoxOpensOnceAndGoesWhenClosedOrDismissed)
{
    QWidget page;
    page.show();
    ui::QtPlatform platform;
    MessageBoxService boxes(&page, platform);
    // Counts the box objects under the page, including a closed one that is not yet deleted.
    const auto shown = [&page] { return page.findChildren<QMessageBox *>().size(); };

    // An open box is identified by its text alone: isOpen and close below take nothing else.
    boxes.openUntilClosed(Platform::MessageKind::Error, u"Device disconnected");
    boxes.openUntilClosed(Platform::MessageKind::Error, u"Device disconnected");
    ASSERT_EQ(shown(), 1);
    QPointer<QMessageBox> first = page.findChild<QMessageBox *>();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(boxes.isOpen(u"Device disconnected"));
    boxes.close(u"Device disconnected");
    // The service forgets the box at once, although the widget may linger until the event loop
    // runs.
    EXPECT_FALSE(boxes.isOpen(u"Device disconnected"));
    // Waiting here keeps the old box out of the next count, which would otherwise be 2.
    QTRY_VERIFY(first.isNull());

    boxes.openUntilClosed(Platform::MessageKind::Error, u"Device disconnected");
    ASSERT_EQ(shown(), 1);
    QPointer<QMessageBox> second = page.findChild<QMessageBox *>();
    second->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(second.isNull());
    // When the user dismisses the box the service may learn of it later, so this is polled before
    // the next report.
    QTRY_VERIFY(!boxes.isOpen(u"Device disconnected"));
    boxes.openUntilClosed(Platform::MessageKind::Error, u"Device disconnected");
    EXPECT_EQ(shown(), 1);
    boxes.close(u"Device disconnected");
}
