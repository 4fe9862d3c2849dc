#include "app/displaycheck.h"
#include "app/mainwindow.h"
#include "host/buildinfo.h"
#include "host/hostbridge.h"
#include "host/hostcommands.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const auto reason = app::missingDisplayReason()) {
        std::fprintf(stderr, "%s\n", qPrintable(*reason));
        return 1;
    }
    app::guardPlatformStartup();
    QApplication application(argc, argv);
    app::endPlatformStartupGuard();
    QApplication::setApplicationName(QStringLiteral("MZ350"));
    QApplication::setApplicationVersion(QStringLiteral("0.0.1"));
    QApplication::setOrganizationDomain(QStringLiteral("mz350control.local"));

    app::MainWindow window;
    QPointer<app::MainWindow> windowRef(&window);

    host::HostEnvironment environment;
    environment.window.setMainWindowTitle = [windowRef](const QString &title) {
        QMetaObject::invokeMethod(windowRef, [windowRef, title] {
            if (windowRef)
                windowRef->setWindowTitle(title);
        }, Qt::QueuedConnection);
    };
    host::HostBridge bridge(host::programCommands(std::move(environment)));

    window.show();

    // Until the device session takes over the title, the shell names the product the way the
    // session will.
    const bool engineer = host::buildVersionInfo().enabledFeatures.contains(
        QLatin1String("\"engineer\""));
    QCoro::connect(bridge.call(QStringLiteral("dev_set_title"),
                               host::Json{{"title", engineer ? "MZ350-ENG" : "MZ350"}}),
                   &window, [](const host::HostReply &) {});

    // Closing the main window ends the process with status 0, whatever device is open.
    return QApplication::exec();
}
