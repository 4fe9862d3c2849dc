/*
 * Checks the main window from outside: its size limits and icon, and the path of a host command
 * that changes its title. The second test wires the window into the host environment as a callback
 * and calls the command through the bridge.
 */
#include "app/mainwindow.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

TEST(MainWindow, OpensUntitledAtItsInitialSizeWithAMinimum)
{
    app::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_EQ(window.size(), QSize(980, 650));
    EXPECT_EQ(window.minimumSize(), QSize(640, 360));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Drawn from the SVG at any size, which needs Qt's SVG icon engine at run time.
    for (const int side : { 16, 48, 256 }) {
        const QPixmap icon = window.windowIcon().pixmap(QSize(side, side));
        EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(side, side)) << side;
    }
    // Asking for less than the minimum must stop at the minimum in both directions.
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(640, 360));
}

TEST(MainWindow, DevSetTitleReachesTheWindowFromTheHostThread)
{
    app::MainWindow window;
    QPointer<app::MainWindow> ref(&window);
    host::HostEnvironment environment;
    // The call is queued to the window's thread, so the title changes when its event loop next
    // runs, possibly after the reply; hence the polling compare at the end.
    environment.window.setMainWindowTitle = [ref](const QString &title) {
        QMetaObject::invokeMethod(
            ref, [ref, title] { ref->setWindowTitle(title); }, Qt::QueuedConnection);
    };
    host::HostBridge bridge(host::programCommands(environment));
    const auto reply = QCoro::waitFor(
        bridge.call(QStringLiteral("dev_set_title"), host::Json { { "title", "MZ350-ENG" } }));
    EXPECT_TRUE(reply.isOk());
    EXPECT_TRUE(reply.value().is_null());
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("MZ350-ENG"));
}
