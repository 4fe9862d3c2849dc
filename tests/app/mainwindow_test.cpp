#include "app/mainwindow.h"
#include "app/startsequence.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "ui/shell/splashscreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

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

namespace {

struct PaintCounter : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

// The window shows with the splash alone; the content is made only once the splash has been
// painted, and then stands in the window as it would have had it been there at show: in the
// central area, shown, with the focus on its first control that takes it by Tab (the disabled
// one and the caption are passed over).
TEST(StartSequence, ShowsTheSplashFirstThenTheContentWithTheFocusOnItsFirstControl)
{
    app::MainWindow window;
    PaintCounter splashPaints;
    QPointer<QWidget> made;
    int paintsBeforeContent = -1;
    app::showSplashThenContent(window, [&](QWidget *parent) {
        paintsBeforeContent = splashPaints.paints;
        auto *content = new QWidget(parent);
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(QStringLiteral("caption"), content));
        auto *unusable = new QLineEdit(content);
        unusable->setEnabled(false);
        layout->addWidget(unusable);
        auto *first = new QLineEdit(content);
        first->setObjectName(QStringLiteral("first"));
        layout->addWidget(first);
        layout->addWidget(new QLineEdit(content));
        made = content;
        return content;
    });
    const QPointer<QWidget> splash = qobject_cast<ui::SplashScreen *>(window.centralWidget());
    ASSERT_TRUE(splash);
    splash->installEventFilter(&splashPaints);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(made);

    ASSERT_TRUE(QTest::qWaitFor([&] { return made && !splash; }));
    EXPECT_GT(paintsBeforeContent, 0);
    EXPECT_EQ(window.centralWidget(), made.data());
    EXPECT_TRUE(made->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("first"));
}
