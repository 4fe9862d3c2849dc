#include "app/displaycheck.h"
#include "app/firstframereport.h"
#include "app/fontconfigwarmup.h"
#include "app/mainwindow.h"
#include "app/startsequence.h"
#include "app/startupreport.h"
#include "core/result.h"
#include "device/connection/netendpoint.h"
#include "device/session/automaticbackups.h"
#include "device/session/qtfileaccess.h"
#include "device/stack/devicestack.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "model/presets/filestore.h"
#include "model/presets/presetfile.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "ui/base/applicationlook.h"
#include "ui/base/qtplatform.h"
#include "ui/base/rememberedsettings.h"
#include "ui/dialogs/directoryfleet.h"
#include "ui/eq/eqpageservices.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/panels/speakereffectpanel.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/devicepage.h"
#include "ui/shell/menuflows.h"
#include "ui/shell/offlineediting.h"
#include "ui/shell/pagefeedback.h"
#include "ui/shell/statusstrip.h"
#include "ui/text/textservice.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Real USB devices, and unless told otherwise the built-in simulated processor after them, so
// the program always has a processor to show. The knobs say whether the simulator also offers
// a unit waiting for firmware.
std::shared_ptr<host::UsbBackend> usbBackend(
    bool simulatorOnly, bool withSimulator, const sim::SimKnobs &knobs)
{
    if (!simulatorOnly && !withSimulator)
        return nullptr; // libusb, created on the first listing
    const sim::SimulatorBackend built = sim::makeSimulatorBackend(
        simulatorOnly ? sim::SimulatorPlacement::Alone : sim::SimulatorPlacement::AfterRealDevices);
    built.processor->setKnobs(knobs);
    return built.backend;
}

// The program's command line; answered before any window exists.
struct StartOptions
{
    QCommandLineOption simulator { QStringLiteral("simulator"),
        QStringLiteral("Use only the built-in simulated processor.") };
    QCommandLineOption noSimulator { QStringLiteral("no-simulator"),
        QStringLiteral("Use only processors attached over USB (no simulated fallback).") };
    QCommandLineOption net { QStringLiteral("net"),
        QStringLiteral("Connect over UDP to the processor (or mz350-sim) at ADDR:PORT; again "
                       "for more processors in the Processors view (the first is edited)."),
        QStringLiteral("ADDR:PORT") };
    QCommandLineOption discover { QStringLiteral("discover"),
        QStringLiteral("Connect over UDP to the processor that answers on the local network.") };
    QCommandLineOption firmwareUnit { QStringLiteral("firmware-unit"),
        QStringLiteral("The simulator also offers a unit waiting for new firmware "
                       "(for Device > Firmware Update).") };
    QCommandLineOption firmwareUnitLeaves { QStringLiteral("firmware-unit-leaves-after"),
        QStringLiteral("The simulated unit waiting for firmware is unplugged once it has taken "
                       "BYTES bytes of firmware, and is back at the next attempt "
                       "(implies --firmware-unit)."),
        QStringLiteral("BYTES") };

    // Our addition: preset files edited offline, and sent to a processor from there.
    QCommandLineOption send { QStringLiteral("send"),
        QStringLiteral("Once linked, compare the preset FILE with the processor, to send it."),
        QStringLiteral("FILE") };

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("MZ350 Control"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions(
            { simulator, noSimulator, net, discover, firmwareUnit, firmwareUnitLeaves, send });
        parser.addPositionalArgument(QStringLiteral("FILE"),
            QStringLiteral("Edit this preset file (.sp) or speaker preset file (.se) offline, "
                           "without a processor."),
            QStringLiteral("[FILE]"));
    }

    // The simulator's knobs from the firmware options, or a usage error.
    core::Result<sim::SimKnobs> simulatorKnobs(const QCommandLineParser &parser) const
    {
        sim::SimKnobs knobs;
        knobs.firmwareModePresent = parser.isSet(firmwareUnit) || parser.isSet(firmwareUnitLeaves);
        if (parser.isSet(firmwareUnitLeaves)) {
            bool ok = false;
            knobs.firmwareUnitLeavesAfter = parser.value(firmwareUnitLeaves).toLongLong(&ok);
            if (!ok || knobs.firmwareUnitLeavesAfter < 0)
                return core::Error { QStringLiteral(
                    "--firmware-unit-leaves-after needs a whole number of bytes") };
        }
        if (knobs.firmwareModePresent && parser.isSet(noSimulator))
            return core::Error { QStringLiteral(
                "the firmware unit is the simulator's: not with --no-simulator") };
        return knobs;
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

// How the page reaches its processor, read from the words before any window exists: the
// endpoint of --net, or a usage error. Qt's parser checks the whole line again later. --net may
// be given again: the editor links to the first address, the Processors view lists them all.
struct LinkWords
{
    std::optional<device::NetEndpoint> endpoint;
    std::vector<device::NetEndpoint> endpoints;
    bool discover = false;
    std::optional<QString> error;
};

LinkWords linkWords(int argc, char *argv[])
{
    LinkWords link;
    bool simulator = false;
    for (int i = 1; i < argc; ++i) {
        const QString word = QString::fromLocal8Bit(argv[i]);
        if (word == QLatin1String("--"))
            break;
        std::optional<QString> value;
        if (word == QLatin1String("--net") || word == QLatin1String("-net")) {
            if (i + 1 >= argc) {
                link.error = QStringLiteral("--net needs ADDR:PORT");
                return link;
            }
            value = QString::fromLocal8Bit(argv[++i]);
        } else if (word.startsWith(QLatin1String("--net="))) {
            value = word.mid(6);
        } else if (word == QLatin1String("--discover")) {
            link.discover = true;
        } else if (word == QLatin1String("--simulator")) {
            simulator = true;
        }
        if (value) {
            const std::optional<device::NetEndpoint> endpoint = device::NetEndpoint::parse(*value);
            if (!endpoint) {
                link.error
                    = QStringLiteral("--net needs ADDR:PORT with a port from 1 to 65535, not ")
                    + *value;
                return link;
            }
            if (!link.endpoint)
                link.endpoint = endpoint;
            link.endpoints.push_back(*endpoint);
        }
    }
    if (int(simulator) + int(link.discover) + int(link.endpoint.has_value()) > 1)
        link.error = QStringLiteral("choose one of --simulator, --net and --discover");
    return link;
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
    const LinkWords link = linkWords(argc, argv);
    if (link.error) {
        std::fprintf(stderr, "mz350: %s (try --help)\n", qPrintable(*link.error));
        return 2;
    }
    if (const auto reason = app::missingDisplayReason()) {
        std::fprintf(stderr, "%s\n", qPrintable(*reason));
        return 1;
    }
    app::FontConfigWarmUp fonts;
    app::guardPlatformStartup();
    QApplication application(argc, argv);
    app::endPlatformStartupGuard();
    // fontconfig has read its configuration while the display connected; nothing leaves this
    // function before the reading thread is done with it.
    fonts.wait();
    QApplication::setOrganizationDomain(QStringLiteral("mz350control.local"));

    ui::applyApplicationLook();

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
                    (*windowRef)->setProductTitle(title);
            },
            Qt::QueuedConnection);
    };
    const auto knobs = start.simulatorKnobs(parser);
    if (!knobs) {
        std::fprintf(stderr, "mz350: %s (try --help)\n", qPrintable(knobs.error()));
        return 2;
    }
    // `mz350 FILE.sp`: the window edits the file offline, linked only to a simulated processor
    // that holds the file's two families; nothing else is listed, nothing is sent anywhere.
    const QString offlinePath = parser.positionalArguments().value(0);
    model::Bytes offlineBytes;
    std::shared_ptr<host::UsbBackend> usb;
    if (!offlinePath.isEmpty()) {
        if (parser.positionalArguments().size() > 1 || link.endpoint || link.discover
            || parser.isSet(start.send)) {
            std::fprintf(stderr, "mz350: one preset file, and no link, to edit offline\n");
            return 2;
        }
        const auto local = device::QtFileAccess::localPath(offlinePath);
        auto bytes = model::readWholeFile(local, model::kMaxPresetFile);
        std::optional<sim::ProcessorState> state;
        QString failure = bytes ? QString() : bytes.error();
        if (bytes && ui::OfflineEditing::isSpeakerPresetFileName(offlinePath)) {
            // A speaker preset file is held by speaker slot 1, named after the file.
            const auto section = model::readSpeakerPresetFile(*bytes);
            if (section)
                state = sim::speakerPresetFileState(*section,
                    ui::SpeakerEffectPanel::nameWithoutOtherCharacters(
                        QFileInfo(offlinePath).completeBaseName())
                        .toLatin1());
            else
                failure = section.error();
        } else if (bytes) {
            const auto trees = model::readPresetFile(*bytes);
            if (trees)
                state = sim::presetFileState(trees->sing, trees->dance);
            else
                failure = trees.error();
        }
        if (!state) {
            std::fprintf(stderr, "mz350: %s: %s\n", qPrintable(offlinePath), qPrintable(failure));
            return 2;
        }
        offlineBytes = std::move(*bytes);
        usb = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone,
            std::make_shared<sim::SimProcessor>(std::move(*state), sim::modelFieldMap()))
                  .backend;
    } else {
        usb = usbBackend(
            parser.isSet(start.simulator), !parser.isSet(start.noSimulator), knobs.value());
    }
    environment.usbBackend = usb;
    host::HostBridge bridge(host::programCommands(std::move(environment)));

    // The composition of the device page: the device stack over the bridge, the language switch,
    // the EQ services, the effect panel's memory and the feedback the page binds to itself, all
    // made before the window (so they go after it) and handed to the page.
    // Remembered between runs; made first so it outlives the texts and the window.
    const std::unique_ptr<ui::RememberedSettings> remembered = ui::RememberedSettings::forUser();
    if (link.endpoint)
        remembered->setNetAddress(
            link.endpoint->address + u':' + QString::number(link.endpoint->port));
    ui::QtPlatform platform(remembered.get());
    device::DeviceStack stack(&bridge);
    stack.connection().setNetEndpoint(link.endpoint);
    if (!offlinePath.isEmpty())
        stack.connection().setOfflineFile(QFileInfo(offlinePath).fileName());
    // Edits of a file offline reach no processor: nothing to back up.
    if (offlinePath.isEmpty()) {
        // The unit in a backup's name: what the link says it is linked to ("simulator" for
        // either simulator, the address of a network unit, the USB unit's own name).
        device::AutomaticBackups::Options backups;
        backups.folder = device::AutomaticBackups::folderOfEnvironment();
        backups.clock = [] { return std::chrono::system_clock::now(); };
        backups.unit = [connection = &stack.connection()] {
            return connection->linkIdentity().backupUnit();
        };
        stack.service().setBackups(std::make_unique<device::AutomaticBackups>(
            stack.service(), &stack.engine(), std::move(backups)));
    }
    ui::text::TextService texts;
    ui::rememberLanguage(texts, *remembered);
    // The Processors view's fleet: the USB unit (the simulator's too), the --net addresses and,
    // with --discover, the network's answers; each unit looked at and worked on in a session
    // of its own, backed up into the window's backup folder under its key.
    device::FleetSessionOptions fleetSessions;
    fleetSessions.bridge = [usb](const device::FleetAddress &address) {
        host::HostEnvironment unitHost;
        unitHost.console = [](const QString &) {};
        if (address.kind != device::FleetAddress::Kind::Network)
            unitHost.usbBackend = usb;
        return std::make_unique<host::HostBridge>(host::programCommands(std::move(unitHost)));
    };
    fleetSessions.backupFolder = device::AutomaticBackups::folderOfEnvironment();
    fleetSessions.clock = [] { return std::chrono::system_clock::now(); };
    device::FleetSearch fleetSearch;
    fleetSearch.discover = link.discover;
    for (const device::NetEndpoint &endpoint : link.endpoints)
        fleetSearch.addresses << endpoint.address + u':' + QString::number(endpoint.port);
    ui::DirectoryFleet fleet(std::move(fleetSessions), std::move(fleetSearch));
    ui::EqPageServices eqServices;
    ui::EffectPanelState effectPanelState;
    ui::PageFeedback feedback(platform);
    ui::ConnectionController::Options linkOptions;
    if (link.endpoint || link.discover)
        linkOptions.linkType = QStringLiteral("net");
    // This run's --net address, else the last one given.
    linkOptions.offeredNetAddress = remembered->netAddress();
    app::MainWindow window;
    ui::rememberGeometry(window, *remembered);
    *windowRef = &window;
    if (app::StartupReport::wantsFirstFrame())
        new app::FirstFrameReport(QByteArrayLiteral("mz350"), {}, &window);
    // The page is made behind the splash after the first frame; kept here so it can be detached.
    QPointer<ui::DevicePage> builtPage;
    app::showSplashThenContent(window, [&](QWidget *parent) {
        // The device page sets the title ("MZ350", or "MZ350-ENG" for engineer builds) through
        // the bridge as soon as it starts.
        auto *page = new ui::DevicePage(stack, bridge, platform, texts, eqServices,
            effectPanelState, feedback, std::move(linkOptions), parent);
        if (app::StartupReport::wanted())
            new app::StartupReport(stack.service(), page);
        builtPage = page;
        // Offline editing opens its files, and sends them, in windows of their own.
        page->offlineEditing()->setWindowStarter([](const QStringList &arguments) {
            return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
        });
        if (!offlinePath.isEmpty())
            page->offlineEditing()->setDocument(offlinePath, offlineBytes);
        if (ui::OfflineEditing::isSpeakerPresetFileName(offlinePath))
            page->setSelectedTabIndex(ui::DevicePage::kSpeakerEffectPanel);
        if (parser.isSet(start.send)) {
            // The file against the processor once the first synchronisation has read it.
            QObject::connect(
                &stack, &device::DeviceStack::synchronisationEnded, page,
                [page, path = parser.value(start.send)](bool succeeded) {
                    if (succeeded)
                        page->offlineEditing()->compareWithFile(path);
                },
                Qt::SingleShotConnection);
        }
        page->setFleet(&fleet, remembered.get());
        // "Simulated processor" in the title while a simulator is linked.
        QObject::connect(page->statusStrip(), &ui::StatusStrip::titleNoteChanged, &window,
            &app::MainWindow::setTitleNote);
        window.setTitleNote(page->statusStrip()->titleNote());
        // The title-bar X asks as File → Exit does when fields are unsaved.
        window.setCloseGuard([menus = QPointer<ui::MenuFlows>(page->menuFlows())] {
            return !menus || menus->closeOrAsk();
        });
        return page;
    });

    // Closing the main window ends the process with status 0, whatever device is open. The page
    // stops answering the stack, then the processor's link and then the bridge are closed before
    // anything of the window goes, so no destructor waits for the host.
    const int status = QApplication::exec();
    if (builtPage)
        builtPage->detach();
    QCoro::waitFor(stack.close());
    QCoro::waitFor(bridge.close());
    return status;
}
