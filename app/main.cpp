#include "app/displaycheck.h"
#include "app/mainwindow.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/withsimulatorbackend.h"
#include "ui/shell/devicepage.h"
#include "ui/shell/qtplatform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPalette>
#include <QPointer>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// Real USB devices, and unless told otherwise the built-in simulated processor after them, so
// the program always has a processor to show.
std::shared_ptr<host::UsbBackend> usbBackend(bool simulatorOnly, bool withSimulator)
{
    if (!simulatorOnly && !withSimulator)
        return nullptr; // libusb, created on the first listing
    return sim::makeSimulatorBackend(
        simulatorOnly ? sim::SimulatorPlacement::Alone : sim::SimulatorPlacement::AfterRealDevices)
        .backend;
}

// The program's command line; answered before any window exists.
struct StartOptions
{
    QCommandLineOption simulator { QStringLiteral("simulator"),
        QStringLiteral("Use only the built-in simulated processor.") };
    QCommandLineOption noSimulator { QStringLiteral("no-simulator"),
        QStringLiteral("Use only processors attached over USB (no simulated fallback).") };

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("MZ350 Control"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({ simulator, noSimulator });
    }
};

bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view word(argv[i]);
        if (word == "--")
            break;
        if (word == "-h" || word == "--help" || word == "-?" || word == "--help-all" || word == "-v"
            || word == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("MZ350"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.0.1"));
    // Wayland compositors match the window to its desktop entry by this name (X11 by the
    // window class, which is the application name above).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mz350control.mz350"));
    const StartOptions start;
    // Help and the version need no display: a plain application object prints them and ends
    // the process.
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication commandLine(argc, argv);
        QCommandLineParser parser;
        start.addTo(parser);
        // Window-system options (-platform …) are not known here; the full pass judges them.
        (void)parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp();
    }
    if (const auto reason = app::missingDisplayReason()) {
        std::fprintf(stderr, "%s\n", qPrintable(*reason));
        return 1;
    }
    app::guardPlatformStartup();
    QApplication application(argc, argv);
    app::endPlatformStartupGuard();
    QApplication::setOrganizationDomain(QStringLiteral("mz350control.local"));

    // The program's dark look with the accent orange, on every platform.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1e, 0x1f, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Base, QColor(0x14, 0x15, 0x19));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x27, 0x2d));
    palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Button, QColor(0x2a, 0x2b, 0x31));
    palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Highlight, QColor(0xff, 0x47, 0x13));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);

    QCommandLineParser parser;
    start.addTo(parser);
    parser.process(application);

    // The window is created after the bridge and goes before it; the host thread sets the title
    // through this pointer once the window exists.
    auto windowRef = std::make_shared<QPointer<app::MainWindow>>();
    host::HostEnvironment environment;
    environment.window.setMainWindowTitle = [windowRef](const QString &title) {
        QMetaObject::invokeMethod(
            qApp,
            [windowRef, title] {
                if (*windowRef)
                    (*windowRef)->setWindowTitle(title);
            },
            Qt::QueuedConnection);
    };
    environment.usbBackend
        = usbBackend(parser.isSet(start.simulator), !parser.isSet(start.noSimulator));
    host::HostBridge bridge(host::programCommands(std::move(environment)));

    ui::QtPlatform platform;
    app::MainWindow window;
    *windowRef = &window;
    // The device page sets the title ("MZ350", or "MZ350-ENG" for engineer builds) through the
    // bridge as soon as it starts.
    window.setCentralWidget(new ui::DevicePage(bridge, platform, {}, &window));
    window.show();

    // Closing the main window ends the process with status 0, whatever device is open.
    return QApplication::exec();
}
