#include "ui/shell/devicepage.h"

#include "device/fleet/fleetunit.h"
#include "device/session/automaticbackups.h"
#include "device/session/sessionoutcome.h"
#include "host/bridge/hostbridge.h"
#include "ui/base/rememberedsettings.h"
#include "ui/base/textscale.h"
#include "ui/dialogs/backupgate.h"
#include "ui/dialogs/backupsdialog.h"
#include "ui/dialogs/firmwareupdatedialog.h"
#include "ui/dialogs/licencepage.h"
#include "ui/dialogs/processorsview.h"
#include "ui/dialogs/recdialog.h"
#include "ui/dialogs/reportexportdialog.h"
#include "ui/dialogs/roomeqflow.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/dialogs/systemdialogs.h"
#include "ui/dialogs/troubleshootdialog.h"
#include "ui/panels/channelpanel.h"
#include "ui/panels/channelpanels.h"
#include "ui/panels/effectpanel.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/speakereffectpanel.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/mastervolume.h"
#include "ui/shell/menuflows.h"
#include "ui/shell/offlineediting.h"
#include "ui/shell/pagekeyfilter.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/splashscreen.h"
#include "ui/shell/statusstrip.h"
#include "ui/shell/tabrow.h"

#include <QAction>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct PanelRoute
{
    const char *path;
};

// Indexes are the tab positions; 10 has no tab.
constexpr PanelRoute kPanelRoutes[] = {
    { "music" },
    { "mic1" },
    { "mic3" },
    { "effect" },
    { "lr" },
    { "surround" },
    { "center" },
    { "subwoofer" },
    { "rec" },
    { "system" },
    { "speaker-effect" },
};
// Counts from the start of the table: indexes 0 to 7, music to subwoofer, get a bottom bar, while
// rec, system and speaker-effect do not.
constexpr int kPanelsWithBottomBar = 8;

// The share of the width the left bar takes; the tab row and panels take the rest.
constexpr int kLeftBarShare = 12;
constexpr int kRightShare = 88;
// How much of the controls shows through while the link is down.
constexpr qreal kOfflineOpacity = 0.45;

} // namespace

DevicePage::DevicePage(device::DeviceStack &stack, host::HostBridge &bridge, Platform &platform,
    text::TextService &texts, EqPageServices &eqServices, EffectPanelState &effectPanelState,
    PageFeedback &feedback, ConnectionController::Options link, QWidget *parent)
    : QWidget(parent)
    , m_stack(stack)
    , m_service(stack.service())
    , m_bridge(&bridge)
    , m_platform(platform)
    , m_texts(texts)
    , m_eqServices(eqServices)
    , m_effectPanelState(effectPanelState)
    , m_feedback(feedback)
{
    setObjectName(QStringLiteral("device-page"));
    m_feedback.bind(this);
    m_link = new ConnectionController(m_service, stack.connection(), std::move(link), this);
    m_link->watchWrites(&stack.engine());
    m_link->setDisconnectConfirmation([this](QString question) -> QCoro::Task<bool> {
        return m_platform.askYesNo(window(), std::move(question));
    });
    m_menus = new MenuFlows(m_service, platform, this, this);
    m_menus->setConnection(&stack.connection());
    m_offline = new OfflineEditing(m_service, stack.connection(), platform, this, this);
    m_menus->setOfflineEditing(m_offline);
    setAcceptDrops(true);
    buildFrame();

    device::DeviceService &session = m_service;
    device::DeviceConnection &connection = stack.connection();
    connect(&session, &device::DeviceService::singModeChanged, this, &DevicePage::applyModeLook);
    connect(&session, &device::DeviceService::deviceInfoChanged, this, &DevicePage::applyModeLook);
    connect(&session, &device::DeviceService::subControlModeChanged, this,
        [this] { m_tabRow->setAutoEq(m_service.isAutoEq()); });
    connect(&session, &device::DeviceService::deviceInfoChanged, this,
        [this] { m_tabRow->setAutoEq(m_service.isAutoEq()); });
    connect(&connection, &device::DeviceConnection::connectionEstablished, this,
        &DevicePage::showLinkState);
    connect(&connection, &device::DeviceConnection::linkClosed, this, &DevicePage::showLinkState);
    connect(&connection, &device::DeviceConnection::linkRenamed, this, &DevicePage::showLinkState);
    connect(&connection, &device::DeviceConnection::connectionEstablished, this,
        &DevicePage::tellFleetTheEditorsUnit);
    connect(&connection, &device::DeviceConnection::linkClosed, this, [this] {
        if (m_fleet)
            m_fleet->setEditorKey({});
    });
    wireLinkAndMenus();
    connect(m_leftBar, &LeftBar::languageToggleRequested, this, &DevicePage::toggleLanguage);
    connect(&m_texts, &text::TextService::languageChanged, this,
        [this] { m_leftBar->setLanguage(language()); });
    // The language may be in force before the page (one remembered from the last run).
    m_leftBar->setLanguage(language());

    // Ctrl+S and the context menu are the page's wherever the focus is.
    auto *keys = new PageKeyFilter(this);
    connect(keys, &PageKeyFilter::speakerEffectRequested, this,
        [this] { setSelectedTabIndex(kSpeakerEffectPanel); });
    connect(keys, &PageKeyFilter::tabStepRequested, this, [this](int step) {
        // Steps through the channel tabs in a ring; from the speaker effect panel, which has
        // no tab, to the first or the last.
        const int tabs = TabRow::kRec;
        const int current = selectedTabIndex();
        setSelectedTabIndex(
            current >= tabs ? (step > 0 ? 0 : tabs - 1) : (current + step + tabs) % tabs);
    });
    connect(keys, &PageKeyFilter::menusRequested, m_menuBar, &ShellMenuBar::openMenus);
    wireEditMenu();

    QCoro::connect(session.initialize(), this, [] {});
    setSelectedTabIndex(0);
    applyModeLook();
    showLinkState();
}

void DevicePage::wireEditMenu()
{
    // The Edit menu works on the bottom bar of the panel shown, as its buttons would.
    const auto onBar = [this](auto act) {
        return [this, act] {
            QWidget *panel = m_panels->current();
            if (auto *bar = panel ? panel->findChild<BottomBar *>() : nullptr)
                act(*bar);
        };
    };
    const auto press = [](QPushButton *(BottomBar::*button)() const) {
        return [button](BottomBar &bar) {
            QPushButton *target = (bar.*button)();
            if (target->isVisibleTo(&bar) && target->isEnabled())
                target->click();
        };
    };
    connect(m_menuBar, &ShellMenuBar::undoRequested, this, onBar(press(&BottomBar::undoButton)));
    connect(m_menuBar, &ShellMenuBar::redoRequested, this, onBar(press(&BottomBar::redoButton)));
    connect(
        m_menuBar, &ShellMenuBar::bypassRequested, this, onBar(press(&BottomBar::bypassButton)));
    connect(m_menuBar, &ShellMenuBar::resetRequested, this, onBar(press(&BottomBar::resetButton)));
    connect(m_menuBar, &ShellMenuBar::singDanceRequested, this,
        onBar([](BottomBar &bar) { bar.switchSingDance(); }));
    connect(m_menuBar, &ShellMenuBar::manualAutoRequested, this,
        onBar([](BottomBar &bar) { bar.switchManualAuto(); }));
    connect(m_menuBar, &ShellMenuBar::speakerEffectRequested, this,
        [this] { setSelectedTabIndex(kSpeakerEffectPanel); });
}

void DevicePage::detach()
{
    // Neither the page nor anything in it (link controller, menus, panels) answers the link's
    // closing: the window is gone already.
    QList<QObject *> listeners = findChildren<QObject *>();
    listeners.append(this);
    for (QObject *listener : std::as_const(listeners)) {
        QObject::disconnect(&m_service, nullptr, listener, nullptr);
        QObject::disconnect(&m_stack.connection(), nullptr, listener, nullptr);
        QObject::disconnect(&m_stack.engine(), nullptr, listener, nullptr);
    }
}

DevicePage::~DevicePage()
{
    // The frame refers to the session, which outlives the page. Nothing of this page answers
    // the stack's announcements while its parts go.
    QObject::disconnect(&m_service, nullptr, this, nullptr);
    QObject::disconnect(&m_stack.connection(), nullptr, this, nullptr);
    delete m_link;
    delete m_menus;
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void DevicePage::buildFrame()
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The page takes the window's size down to the smallest window; the parts scale with it.
    page->setSizeConstraint(QLayout::SetNoConstraint);
    m_menuBar = new ShellMenuBar(this);
    page->addWidget(m_menuBar);

    auto *below = new QHBoxLayout;
    below->setContentsMargins(0, 0, 0, 0);
    below->setSpacing(0);
    m_leftBar = new LeftBar(m_service.trees(), this);
    // The shares hold whatever the bars' contents would like.
    m_leftBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    below->addWidget(m_leftBar, kLeftBarShare);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("panel-column"));
    right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabRow = new TabRow(right);
    column->addWidget(m_tabRow);
    m_panels = new PanelArea(
        [this](int index, QWidget *parent) { return makePanel(index, parent); }, right);
    column->addWidget(m_panels, 1);
    below->addWidget(right, kRightShare);
    page->addLayout(below, 1);
    // What the program is linked to and what is not stored yet, over the menu bar's free right
    // end, so the panels keep every pixel of their height at the smallest window. A child of the
    // page, not of the menu bar, so screen readers find it.
    m_strip = new StatusStrip(m_stack, this);
    connect(m_strip, &StatusStrip::placeRequested, this, &DevicePage::placeStrip);
    m_menuBar->installEventFilter(this);

    connect(m_tabRow, &TabRow::tabSelected, this, &DevicePage::setSelectedTabIndex);

    m_splash = new SplashScreen(this);
    connect(m_splash, &SplashScreen::drawn, this, [this] {
        m_splash->deleteLater();
        // The processor is looked for a moment after the page appears, and again after losses.
        if (m_link)
            m_link->pageDrawn();
    });
}

QWidget *DevicePage::makePanel(int index, QWidget *parent)
{
    const PanelRoute &route = kPanelRoutes[index];
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("panel-") + QLatin1String(route.path));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    ChannelPanel *channel
        = makeChannelPanel(index, m_eqServices, m_effectPanelState, m_service, panel);
    if (auto *effect = qobject_cast<EffectPanel *>(channel))
        effect->setLoading(&m_feedback.loading(), this);
    if (channel) {
        channel->setBackupGate(backupGateOf(m_service, m_platform, this));
        layout->addWidget(channel, 1);
    } else if (index == kSpeakerEffectPanel) {
        // No tab is marked for this panel: its title says where the page is.
        auto *title = new HeadingLabel(QStringLiteral("menu.device.speakerEffect"), nullptr, panel);
        title->setObjectName(QStringLiteral("panel-title"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        layout->addWidget(new SpeakerEffectPanel(m_eqServices, m_service, m_platform, panel), 1);
    } else {
        auto *placeholder = new QLabel(panel->objectName(), panel);
        placeholder->setAlignment(Qt::AlignCenter);
        layout->addWidget(placeholder, 1);
    }
    if (index < kPanelsWithBottomBar) {
        // A tab without its channel panel yet shows the bar's right group only.
        auto *bar = new BottomBar(m_service, channel, panel);
        connect(bar, &BottomBar::copyModeRequested, this, &DevicePage::copyModeRequested);
        if (channel)
            connect(channel, &ChannelPanel::bypassChanged, bar, &BottomBar::refresh);
        bar->setResetConfirmation([this, bar](QString question) -> QCoro::Task<bool> {
            return m_platform.askYesNo(bar->window(), std::move(question));
        });
        bar->applyScale(baseTextSize(size()));
        layout->addWidget(bar);
    }
    return panel;
}

int DevicePage::selectedTabIndex() const
{
    return m_panels->index();
}

// An index outside the table is ignored and the shown panel stays. Tab clicks arrive here too, so
// the tab row and the panel area are kept on the same index.
void DevicePage::setSelectedTabIndex(int index)
{
    if (index < 0 || index >= int(std::size(kPanelRoutes)))
        return;
    m_tabRow->setSelectedIndex(index);
    m_panels->showPanel(index);
}

QString DevicePage::language() const
{
    return text::languageCode(m_texts.language()).toString();
}

void DevicePage::toggleLanguage()
{
    m_texts.toggle();
}

// The namespace must be spelled out: the plain name would find this member and call itself without
// end.
int DevicePage::baseTextSize(QSize size)
{
    return ui::baseTextSize(size);
}

void DevicePage::showLicencePage()
{
    m_feedback.loading().show(u"msg.loading");
    auto *notices = findChild<LicencePage *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notices) {
        notices = new LicencePage(this);
        if (!notices->load()) {
            delete notices;
            return;
        }
    }
    notices->show();
    notices->raise();
    notices->backButton()->setFocus();
    m_feedback.loading().close();
}

void DevicePage::setFleet(FleetSource *fleet, RememberedSettings *settings)
{
    m_fleet = fleet;
    m_fleetSettings = settings;
    m_leftBar->processorsButton()->setEnabled(fleet != nullptr);
    tellFleetTheEditorsUnit();
}

void DevicePage::tellFleetTheEditorsUnit()
{
    if (!m_fleet)
        return;
    // The fleet's keys: "ADDR:PORT" for a network unit (mz350-sim too), "usb" for the unit the
    // host opens over USB (the built-in simulator too).
    const device::LinkIdentity &linked = m_stack.connection().linkIdentity();
    QString key;
    if (m_stack.connection().connected() && linked.linked())
        key = linked.address.isEmpty() ? device::FleetAddress::usb().key() : linked.address;
    m_fleet->setEditorKey(key);
}

ShellDialog *DevicePage::openProcessors()
{
    if (!m_fleet)
        return nullptr;
    const int atOnce = m_fleetSettings
        ? m_fleetSettings->fleetAtOnce(ProcessorsView::kDefaultAtOnce)
        : ProcessorsView::kDefaultAtOnce;
    ShellDialog *shell
        = ProcessorsView::open(window(), *m_fleet, m_platform, m_stack.files(), atOnce);
    auto *view = shell ? shell->findChild<ProcessorsView *>() : nullptr;
    if (!view)
        return shell;
    if (m_fleetSettings) {
        connect(view, &ProcessorsView::atOnceChanged, this,
            [settings = m_fleetSettings](int count) { settings->setFleetAtOnce(count); });
    }
    // The editor takes the one processor; the view goes, the fleet keeps every processor listed.
    connect(view, &ProcessorsView::openInEditorRequested, this,
        [this, dialog = QPointer<ShellDialog>(shell)](
            const QString &key, FleetUnitRow::Transport transport) {
            if (dialog)
                dialog->accept();
            if (!m_link)
                return;
            if (transport == FleetUnitRow::Transport::Net)
                m_link->requestNetwork(key);
            else
                m_link->requestUsb();
        });
    return shell;
}

ShellDialog *DevicePage::openBackups()
{
    // The window's own backups know their folder and the connected unit's name.
    auto *backups = dynamic_cast<device::AutomaticBackups *>(m_service.backups());
    const std::optional<std::filesystem::path> folder
        = backups ? backups->folder() : device::AutomaticBackups::folderOfEnvironment();
    const std::string unit = backups && m_service.connected() ? backups->unitName() : std::string();
    ShellDialog *shell = BackupsDialog::open(window(), BackupsDialog::listingOf(folder, unit),
        [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    // Compare and Restore go through the compare, whose preview backs the restore up first.
    if (auto *content = shell ? shell->findChild<BackupsDialog *>() : nullptr) {
        connect(content, &BackupsDialog::compareRequested, m_menus, &MenuFlows::compareWithBackup);
        connect(content, &BackupsDialog::restoreRequested, m_menus, &MenuFlows::restoreBackup);
    }
    return shell;
}

QCoro::Task<> DevicePage::openFirmwareUpdate()
{
    QPointer<DevicePage> self(this);
    // Opening the update lets the normal link go, so the backup is made before.
    const bool goOn
        = co_await backUpOrAsk(m_service.backups(), m_platform, this, QStringLiteral("firmware"));
    if (!self || !goOn)
        co_return;
    FirmwareUpdateDialog::open(window(), m_bridge, m_stack, m_platform);
}

void DevicePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeStrip();
    if (m_splash) {
        m_splash->setGeometry(rect());
        m_splash->raise();
    }
}

void DevicePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_splash)
        m_splash->setGeometry(rect());
    applyScale();
}

void DevicePage::applyScale()
{
    const int base = baseTextSize(size());
    QFont scaled = font();
    scaled.setPixelSize(base);
    setFont(scaled);
    m_leftBar->applyScale(base);
    m_tabRow->applyScale(base);
    m_strip->applyScale(base);
    placeStrip();
    const QList<BottomBar *> bars = findChildren<BottomBar *>();
    for (BottomBar *bar : bars)
        bar->applyScale(base);
}

bool DevicePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menuBar && m_strip
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeStrip();
    return QWidget::eventFilter(watched, event);
}

void DevicePage::placeStrip()
{
    // Right-aligned in the menu bar's row, never over its menus.
    const QList<QAction *> menus = m_menuBar->actions();
    const int menusEnd = menus.isEmpty() ? 0 : m_menuBar->actionGeometry(menus.last()).right() + 1;
    const QRect row = m_menuBar->geometry();
    const int width = std::min(m_strip->sizeHint().width(), std::max(0, row.width() - menusEnd));
    m_strip->setGeometry(row.right() + 1 - width, row.top(), width, row.height());
    m_strip->raise();
}

void DevicePage::applyModeLook()
{
    const EqLook look = m_service.singMode() == 1 ? EqLook::Dance : EqLook::Sing;
    if (look == m_eqServices.look())
        return;
    m_eqServices.setLook(look);
    Q_EMIT accentColorChanged(accentColor());
}

QColor DevicePage::accentColor() const
{
    return ui::accentColor(m_eqServices.look());
}

void DevicePage::showLinkState()
{
    const bool linked = m_stack.connection().connected();
    m_leftBar->setOfflineFile(m_offline->isOffline());
    m_leftBar->setLinked(linked);
    // Once a processor has been linked, nothing that writes stays live while the link is down
    // (its writes would go nowhere): the panels and the master volumes are disabled until the
    // link is back. Before the first link the page shows the defaults as they are.
    m_hadLink = m_hadLink || linked;
    const bool live = linked || !m_hadLink;
    // Disabled and drawn faded as a whole: the curve and the sliders paint themselves and would
    // otherwise look as live as before.
    const auto disable = [live](QWidget *part) {
        part->setEnabled(live);
        if (live) {
            part->setGraphicsEffect(nullptr);
        } else if (!part->graphicsEffect()) {
            auto *faded = new QGraphicsOpacityEffect(part);
            faded->setOpacity(kOfflineOpacity);
            part->setGraphicsEffect(faded);
        }
    };
    disable(m_panels);
    for (int position = 0; position < 3; ++position)
        disable(m_leftBar->volume(position));
    m_linkedDialogs.removeAll(nullptr);
    for (const QPointer<ShellDialog> &dialog : std::as_const(m_linkedDialogs))
        dialog->setContentLive(live);
}

void DevicePage::followLink(ShellDialog *dialog)
{
    if (!dialog)
        return;
    m_linkedDialogs.removeAll(nullptr);
    m_linkedDialogs.append(dialog);
    dialog->setContentLive(m_stack.connection().connected() || !m_hadLink);
}

void DevicePage::wireLinkAndMenus()
{
    connect(m_leftBar, &LeftBar::connectRequested, m_link, &ConnectionController::requestToggle);
    m_leftBar->setOfferedNetAddress(m_link->options().offeredNetAddress);
    connect(m_leftBar, &LeftBar::offeredNetworkRequested, m_link,
        &ConnectionController::requestOfferedNetwork);
    connect(m_link, &ConnectionController::redrawRequested, this, &DevicePage::showLinkState);
    connect(m_link, &ConnectionController::troubleshootingRequested, this, [this] {
#ifdef Q_OS_WIN
        auto *dialog = new TroubleshootDialog(window());
#else
        // Elsewhere the dialog says what the attempt looked at and the steps that apply there.
        const device::AttemptReport &tried = m_stack.connection().lastAttempt();
        auto *dialog = new TroubleshootDialog(window(),
            { tried.type.isEmpty() ? m_link->options().linkType : tried.type, tried.usbIds,
                tried.addresses });
#endif
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    auto *systemDialogs
        = new SystemDialogs(*this, m_service, m_platform, m_feedback.messageBoxes());
    connect(m_tabRow, &TabRow::systemRequested, this,
        [this, systemDialogs] { followLink(systemDialogs->openSystem()); });
    connect(m_menuBar, &ShellMenuBar::deviceSettingRequested, this,
        [this, systemDialogs] { followLink(systemDialogs->openDeviceOptions()); });
    connect(m_menuBar, &ShellMenuBar::installerPasswordRequested, this,
        [this, systemDialogs] { followLink(systemDialogs->openInstallerPassword()); });
    connect(systemDialogs, &SystemDialogs::licenseRequested, this, &DevicePage::showLicencePage);
    connect(systemDialogs, &SystemDialogs::openPresetRequested, m_menus,
        &MenuFlows::requestOpenProfile);
    connect(systemDialogs, &SystemDialogs::savePresetRequested, m_menus,
        &MenuFlows::requestSaveProfile);
    connect(m_tabRow, &TabRow::recRequested, this,
        [this] { followLink(openRecDialog(window(), m_service.trees(), accentColor())); });
    connect(m_menuBar, &ShellMenuBar::openPresetRequested, m_menus, &MenuFlows::requestOpenProfile);
    connect(m_menuBar, &ShellMenuBar::savePresetRequested, m_menus, &MenuFlows::requestSaveProfile);
    connect(m_menuBar, &ShellMenuBar::exitRequested, m_menus, &MenuFlows::exit);
    // Open shows what the file will change first; File → Compare… compares any two sets.
    m_menus->setPreviewBeforeOpen(true);
    connect(m_menuBar, &ShellMenuBar::compareRequested, m_menus, &MenuFlows::requestCompare);
    connect(m_menuBar, &ShellMenuBar::aboutRequested, m_menus, &MenuFlows::showAbout);
    connect(m_menuBar, &ShellMenuBar::firmwareUpdateRequested, this,
        [this] { QCoro::connect(openFirmwareUpdate(), this, [] {}); });
    connect(m_menuBar, &ShellMenuBar::backupsRequested, this, &DevicePage::openBackups);
    connect(m_menuBar, &ShellMenuBar::processorsRequested, this, &DevicePage::openProcessors);
    connect(m_leftBar, &LeftBar::processorsRequested, this, &DevicePage::openProcessors);
    m_leftBar->processorsButton()->setEnabled(false);
    connect(this, &DevicePage::copyModeRequested, m_menus, &MenuFlows::requestCopyMode);
    // Offline editing of preset files.
    connect(m_menuBar, &ShellMenuBar::editPresetFileRequested, m_offline,
        [this] { QCoro::connect(m_offline->editFile(), m_offline.data(), [] {}); });
    connect(m_menuBar, &ShellMenuBar::saveFileRequested, m_offline,
        [this] { QCoro::connect(m_offline->save(), m_offline.data(), [](bool) {}); });
    connect(m_menuBar, &ShellMenuBar::saveFileAsRequested, m_offline,
        [this] { QCoro::connect(m_offline->saveAs(), m_offline.data(), [](bool) {}); });
    connect(m_menuBar, &ShellMenuBar::sendToProcessorRequested, m_offline,
        [this] { QCoro::connect(m_offline->sendToProcessor(), m_offline.data(), [] {}); });
    connect(m_menuBar, &ShellMenuBar::stateAsFileRequested, m_offline,
        [this] { QCoro::connect(m_offline->openStateAsFile(), m_offline.data(), [] {}); });
    // Measurement filter files go to and from the channel shown; a tab without one says so.
    auto *roomEq = new RoomEqFlow(m_platform, m_stack.files(), this, this);
    roomEq->setBackupGate(backupGateOf(m_service, m_platform, this));
    const auto shown = [this] {
        return m_panels->current() ? m_panels->current()->findChild<ChannelPanel *>() : nullptr;
    };
    connect(m_menuBar, &ShellMenuBar::importEqRequested, roomEq, [this, roomEq, shown] {
        // While the link is down (the panels disabled) the bands would reach the screen only.
        if (m_hadLink && !m_stack.connection().connected()) {
            m_feedback.messageBoxes().warn(u"msg.device_disconnected");
            return;
        }
        roomEq->startImport(shown());
    });
    connect(m_menuBar, &ShellMenuBar::exportEqRequested, roomEq,
        [roomEq, shown] { roomEq->startExport(shown()); });
    // File → Export report…: the processor's or a file's report, named by the link it came over.
    const auto unit = [this] {
        const auto &endpoint = m_stack.connection().netEndpoint();
        return endpoint ? endpoint->address + u':' + QString::number(endpoint->port)
                        : m_stack.connection().selectedType().toUpper();
    };
    auto *reportExport = new ReportExport(
        m_platform, m_service, unit, [this] { return m_stack.connection().connected(); }, this);
    connect(m_menuBar, &ShellMenuBar::exportReportRequested, reportExport, &ReportExport::start);

    // Both report through the page's feedback services.
    const auto showMessage = [this](Platform::MessageKind kind, const QString &key) {
        switch (kind) {
        case Platform::MessageKind::Plain:
            m_feedback.messageBoxes().show(key);
            break;
        case Platform::MessageKind::Information:
            m_feedback.messageBoxes().success(key);
            break;
        case Platform::MessageKind::Warning:
            m_feedback.messageBoxes().warn(key);
            break;
        case Platform::MessageKind::Error:
            m_feedback.messageBoxes().error(key);
            break;
        }
    };
    // The link's loss keeps one box however often it is reported; the box goes when the link
    // is back, and a notice then says what was read again.
    connect(m_link, &ConnectionController::messageRequested, this,
        [this](Platform::MessageKind kind, const QString &key) {
            m_feedback.messageBoxes().openUntilClosed(kind, key);
        });
    connect(m_link, &ConnectionController::lossEnded, this, [this] {
        m_feedback.messageBoxes().close(
            device::messageKey(device::SessionOutcome::DeviceDisconnected));
    });
    connect(m_link, &ConnectionController::noticeRequested, this,
        [this](const QString &notice) { m_feedback.toasts().show(notice); });
    connect(m_menus, &MenuFlows::messageRequested, this, showMessage);
    connect(m_offline, &OfflineEditing::messageRequested, this, showMessage);
    const auto showLoading = [this](const QString &key) { m_feedback.loading().show(key); };
    const auto closeLoading = [this] { m_feedback.loading().close(); };
    connect(m_link, &ConnectionController::loadingRequested, this, showLoading);
    connect(m_link, &ConnectionController::loadingCloseRequested, this, closeLoading);
    connect(m_menus, &MenuFlows::loadingRequested, this, showLoading);
    connect(m_menus, &MenuFlows::loadingCloseRequested, this, closeLoading);
    connect(m_menus, &MenuFlows::noticeRequested, this,
        [this](const QString &key) { m_feedback.toasts().show(key); });
}

void DevicePage::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile()
        && OfflineEditing::isPresetFileName(urls.first().toLocalFile()))
        event->acceptProposedAction();
}

void DevicePage::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()
        || !OfflineEditing::isPresetFileName(urls.first().toLocalFile()))
        return;
    event->acceptProposedAction();
    QCoro::connect(m_offline->editFile(urls.first().toLocalFile()), m_offline.data(), [] {});
}

} // namespace ui
