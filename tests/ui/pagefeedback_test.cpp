#include "tests/support/fakeplatform.h"
#include "ui/base/loadingoverlay.h"
#include "ui/base/toastnotice.h"
#include "ui/shell/pagefeedback.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using uitest::FakePlatform;

// The feedback stands on the page it is bound to (overlay, notices and boxes all have the page as
// parent), and outlives it: once the page has gone it shows nothing and goes later on its own.
TEST(PageFeedback, StandsOnItsPageAndOutlivesIt)
{
    FakePlatform platform;
    ui::PageFeedback feedback(platform);
    EXPECT_FALSE(feedback.isBound());
    auto page = std::make_unique<QWidget>();
    page->resize(400, 300);
    feedback.bind(page.get());
    ASSERT_TRUE(feedback.isBound());

    feedback.loading().show(u"msg.loading");
    EXPECT_TRUE(feedback.loading().isShown());
    auto *overlay = page->findChild<ui::LoadingOverlay *>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), page.get());
    feedback.toasts().show(u"msg.loading");
    ASSERT_EQ(feedback.toasts().notices().size(), 1);
    EXPECT_EQ(feedback.toasts().notices().front()->parentWidget(), page.get());
    feedback.messageBoxes().warn(u"msg.loading");
    ASSERT_EQ(platform.calls.size(), 1u);
    EXPECT_EQ(platform.calls.back().parent, page.get());

    page.reset();
    EXPECT_FALSE(feedback.loading().isShown());
    EXPECT_TRUE(feedback.toasts().notices().isEmpty());
    feedback.loading().show(u"msg.loading");
    feedback.toasts().show(u"msg.loading");
    EXPECT_FALSE(feedback.loading().isShown());
    EXPECT_TRUE(feedback.toasts().notices().isEmpty());
}
