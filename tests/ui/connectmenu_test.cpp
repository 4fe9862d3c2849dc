// The connect button's menu offers the network address last given with --net.
#include "tests/ui/shellpage.h"
#include "ui/dialogs/troubleshootdialog.h"
#include "ui/shell/leftbar.h"

#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A page over the simulated processor on USB whose link options offer the address.
struct OfferingPage : shelltest::ShellHost, uitest::PageComposition
{
    explicit OfferingPage(QString offered)
        : ShellHost(sim::defaultProcessorState())
        , PageComposition(bridge, platform, shelltest::ShellPage::options(),
              { QStringLiteral("hid"), 0ms, std::move(offered) })
    { }

    QMenu *openConnectMenu()
    {
        QPushButton *button = page->leftBar()->connectButton();
        Q_EMIT button->customContextMenuRequested(QPoint(4, 4));
        return button->findChild<QMenu *>();
    }
};

} // namespace

TEST(ConnectMenu, WithoutAnAddressThereIsNoMenu)
{
    OfferingPage f { QString() };
    f.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
    EXPECT_EQ(f.openConnectMenu(), nullptr);
}

// Choosing the address lets the USB link go and tries the network there: with nothing
// listening the attempt fails (a USB attempt would have found the simulator again).
TEST(ConnectMenu, TheOfferedAddressMovesTheLinkToTheNetwork)
{
    OfferingPage f { QStringLiteral("127.0.0.1:9") };
    f.texts.setLanguage(ui::text::Language::En);
    f.page->show();
    ASSERT_TRUE(shelltest::eventually([&] { return f.stack.service().connected(); }, 10000));
    QMenu *menu = f.openConnectMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->text(),
        QStringLiteral("Connect over the network to 127.0.0.1:9"));
    menu->actions().constFirst()->trigger();
    ASSERT_TRUE(shelltest::eventually(
        [&] { return f.page->findChild<ui::TroubleshootDialog *>() != nullptr; }, 10000));
    EXPECT_FALSE(f.stack.connection().connected());
    const std::optional<device::NetEndpoint> &endpoint = f.stack.connection().netEndpoint();
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(endpoint->port, 9);
}
