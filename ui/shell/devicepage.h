#pragma once

#include "device/stack/devicestack.h"
#include "ui/eq/eqpageservices.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/menuflows.h"
#include "ui/shell/offlineediting.h"
#include "ui/shell/pagefeedback.h"
#include "ui/text/textservice.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace host {
class HostBridge;
}

namespace ui {

class FleetSource;
class LeftBar;
class RememberedSettings;
class ShellDialog;
class PanelArea;
class Platform;
class ShellMenuBar;
class SplashScreen;
class SystemDialogs;
class StatusStrip;
class TabRow;

// The device page, the program's one screen. Its owner composes it: the device stack (link and
// session), the bridge, the platform (native boxes, file dialogs), the language switch, the EQ
// services and what the effect panel remembers are made first and outlive the page; the page hands
// each screen the parts it uses. The feedback (overlay, notices, message boxes) is made by the
// owner too and stands on the page, which binds itself as its host. What the page keeps is its own:
// the frame (the menu bar across the top, the left bar in the left 12 % below it, the tab row over
// the panel area in the rest) and the wiring between its parts. The base text size follows the
// page's size (12 px at 980 × 650); the accent colour follows sing/disco. Every child holds
// references into the session, so the page goes before the stack; its owner detaches it and then
// closes the stack. UI thread only.
class DevicePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSpeakerEffectPanel = 10;

    // The firmware update reaches the unit in its update mode through the bridge itself; `link`
    // is how the connection controller attempts (transport, first delay).
    DevicePage(device::DeviceStack &stack, host::HostBridge &bridge, Platform &platform,
        text::TextService &texts, EqPageServices &eqServices, EffectPanelState &effectPanelState,
        PageFeedback &feedback, ConnectionController::Options link = {}, QWidget *parent = nullptr);
    ~DevicePage() override;

    // The window's quit path, before its owner closes the stack: neither the page nor anything
    // in it answers the stack's announcements from then on, so the link's closing leaves the
    // page alone and the page goes without waiting.
    void detach();

    // Orange for sing, purple for disco: the panels colour their EQ bars and sliders with it.
    [[nodiscard]] QColor accentColor() const;

    [[nodiscard]] ShellMenuBar *shellMenuBar() const { return m_menuBar; }
    [[nodiscard]] LeftBar *leftBar() const { return m_leftBar; }
    [[nodiscard]] TabRow *tabRow() const { return m_tabRow; }
    [[nodiscard]] PanelArea *panelArea() const { return m_panels; }
    [[nodiscard]] StatusStrip *statusStrip() const { return m_strip; }
    // The menu flows (Open, Copy mode, Exit and the window's close question).
    [[nodiscard]] MenuFlows *menuFlows() const { return m_menus; }
    // Preset files edited without a processor (this window's file, when it edits one).
    [[nodiscard]] OfflineEditing *offlineEditing() const { return m_offline; }

    // The shown panel (0 … 10, see the tab row); assigning shows it.
    [[nodiscard]] int selectedTabIndex() const;
    void setSelectedTabIndex(int index);
    // "zh" at start, or "en".
    [[nodiscard]] QString language() const;
    void toggleLanguage();
    // The base text size in pixels for the page's present size.
    [[nodiscard]] static int baseTextSize(QSize size);
    // The licence notices over the whole page until their Back button is pressed. While they
    // cannot be read the loading overlay stays.
    void showLicencePage();
    // File → Backups…: the backup folder's backups, the connected processor's first.
    ShellDialog *openBackups();
    // The fleet the Processors view shows (the left bar's button and Device → Processors…),
    // and where its jobs-at-once setting is remembered (none: 4 each time). Both outlive the
    // page; without a fleet the button and the entry do nothing.
    void setFleet(FleetSource *fleet, RememberedSettings *settings = nullptr);
    // The Processors view over the window; null without a fleet.
    ShellDialog *openProcessors();

Q_SIGNALS:
    // A bottom bar's Mode Copy button; the flow runs elsewhere.
    void copyModeRequested();
    void accentColorChanged(const QColor &accent);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The menu bar's moves and resizes place the status strip again.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A preset file dropped on the page opens for offline editing.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void wireEditMenu();
    void buildFrame();
    QWidget *makePanel(int index, QWidget *parent);
    void applyScale();
    void placeStrip();
    void applyModeLook();
    void showLinkState();
    // Keeps a dialog that writes (System, Rec, device options, installer password) disabled
    // while the link is down, from now on and as long as it is open.
    void followLink(ShellDialog *dialog);
    void wireLinkAndMenus();
    // The fleet leaves the processor the editor is linked to alone.
    void tellFleetTheEditorsUnit();
    // The firmware update, after the backup made while the unit is still in its normal mode.
    QCoro::Task<> openFirmwareUpdate();

    device::DeviceStack &m_stack;
    device::DeviceService &m_service;
    QPointer<host::HostBridge> m_bridge;
    Platform &m_platform;
    text::TextService &m_texts;
    EqPageServices &m_eqServices;
    // What the effect panel remembers while it comes and goes with its tab.
    EffectPanelState &m_effectPanelState;
    // Bound to this page as it is made.
    PageFeedback &m_feedback;
    ShellMenuBar *m_menuBar = nullptr;
    LeftBar *m_leftBar = nullptr;
    TabRow *m_tabRow = nullptr;
    PanelArea *m_panels = nullptr;
    StatusStrip *m_strip = nullptr;
    QPointer<SplashScreen> m_splash;
    QPointer<ConnectionController> m_link;
    QPointer<MenuFlows> m_menus;
    QPointer<OfflineEditing> m_offline;
    // A processor has been linked since the page was made.
    bool m_hadLink = false;
    QPointer<FleetSource> m_fleet;
    RememberedSettings *m_fleetSettings = nullptr;
    // The open dialogs that follow the link (closed ones drop out by themselves).
    QList<QPointer<ShellDialog>> m_linkedDialogs;
};

} // namespace ui
