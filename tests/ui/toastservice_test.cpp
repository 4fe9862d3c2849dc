/*
 * Exercises ToastService on a host window: which notices appear, where they sit, how they stack
 * and when they leave. Each test declares its Page before the service, so the service is destroyed
 * while its host still exists. The timed tests pass a short display time and poll with
 * QTRY_VERIFY, which keeps events running so that the notices can expire.
 */
#include "tests/support/logcapture.h"
#include "ui/base/toastnotice.h"
#include "ui/base/toastservice.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using ui::ToastNotice;
using ui::ToastService;

namespace {

struct Page
{
    QWidget host;
    Page()
    {
        host.resize(640, 360);
        host.show();
    }
};

void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Delivered before sendEvent() returns, so the event may live on the stack and no real pointer
    // has to move.
    QCoreApplication::sendEvent(widget, &enter);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ToastService, AnEmptyKeyIsLoggedAndShowsNothing)
{
    Page page;
    ToastService toasts(&page.host);
    const LogCapture log("mz350.ui");
    toasts.show(u"");
    EXPECT_EQ(
        log.lines(), std::vector<LogCapture::Line>({ { QtWarningMsg, "Toast message is empty" } }));
    EXPECT_TRUE(toasts.notices().isEmpty());
    EXPECT_TRUE(page.host.findChildren<ToastNotice *>().isEmpty());
}

TEST(ToastService, ShowsATextThatIsNoKeyAsItIsAtTheBottomCentre)
{
    Page page;
    ToastService toasts(&page.host);
    toasts.show(u"USB write failed");
    ASSERT_EQ(toasts.notices().size(), 1);
    const ToastNotice *notice = toasts.notices().constFirst();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("USB write failed"));
    // Half of the host's 640 pixels; the tolerance of 1 covers the rounding in QRect::center().
    EXPECT_NEAR(notice->geometry().center().x(), 320, 1);
    EXPECT_GT(notice->geometry().top(), 360 * 3 / 4);
    EXPECT_LE(notice->geometry().bottom(), 360);

    page.host.resize(980, 650);
    // Read without waiting for events, so the notice must move as part of the host's resize.
    EXPECT_NEAR(notice->geometry().center().x(), 490, 1);
    EXPECT_GT(notice->geometry().top(), 650 * 3 / 4);
}

TEST(ToastService, NoticesStackWithTheNewestAtTheBottomAndLeaveWhenTheirTimeIsUp)
{
    Page page;
    ToastService toasts(&page.host, 30ms);
    toasts.show(u"first");
    toasts.show(u"second");
    const QList<ToastNotice *> shown = toasts.notices();
    ASSERT_EQ(shown.size(), 2);
    // y grows downwards, so the older notice ends above the start of the newer one.
    EXPECT_LT(shown[0]->geometry().bottom(), shown[1]->geometry().top());

    QTRY_VERIFY(toasts.notices().isEmpty());
    QTRY_VERIFY(page.host.findChildren<ToastNotice *>().isEmpty()); // deleted, not only hidden
}

TEST(ToastService, TheCountdownPausesWhileThePointerRestsOnTheNotice)
{
    Page page;
    ToastService toasts(&page.host, 40ms);
    toasts.show(u"hovered");
    // A QPointer turns null when the notice is deleted, which lets the test watch for that without
    // touching a dead object.
    QPointer<ToastNotice> hovered = toasts.notices().constFirst();
    hover(hovered);
    // Shown later with the same time: once it has gone, the first one's time has run out too.
    toasts.show(u"later");
    QPointer<ToastNotice> later = toasts.notices().constLast();
    QTRY_VERIFY(later.isNull());
    EXPECT_FALSE(hovered.isNull());
    EXPECT_TRUE(hovered->isVisible());

    leave(hovered);
    QTRY_VERIFY(hovered.isNull());
}
