#pragma once

#include "device/stack/devicestack.h"
#include "ui/base/loadingservice.h"
#include "ui/base/messageboxservice.h"
#include "ui/base/toastservice.h"
#include "ui/eq/eqpageservices.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/menuflows.h"
#include "ui/text/textservice.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace host {
class HostBridge;
}

namespace ui {

class LeftBar;
class PanelArea;
class Platform;
class ShellMenuBar;
class SplashScreen;
class TabRow;

// The device page, the program's one screen: owns the device stack (link and session), the EQ
// services and the feedback services (overlay, notices, message boxes) for its lifetime, and
// lays out the frame: the menu bar across the top, the left bar
// in the left 12 % below it, the tab row over the panel area in the rest. The base text size
// follows the page's size (12 px at 980 × 650); the accent colour follows sing/disco. The
// platform (native boxes, file dialogs) outlives the page. Every
// child holds references into the session, so the children go first, then the stack closes the
// link. UI thread only.
class DevicePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSpeakerEffectPanel = 10;

    DevicePage(host::HostBridge &bridge, Platform &platform,
        device::DeviceStackOptions options = {}, QWidget *parent = nullptr);
    ~DevicePage() override;

    // The window's quit path: the page and its parts stop answering the stack's announcements,
    // then the stack's link is closed and its exchange awaited, so the page goes without
    // waiting.
    [[nodiscard]] QCoro::Task<> close();

    device::DeviceStack &stack() { return *m_stack; }
    device::DeviceService &service() { return m_stack->service(); }
    device::DeviceConnection &connection() { return m_stack->connection(); }
    EqPageServices &eqServices() { return m_eqServices; }
    LoadingService &loading() { return m_loading; }
    ToastService &toasts() { return m_toasts; }
    // The link's behaviour (connect button, first attempt, reconnection, sync overlay).
    ConnectionController &connectionController() { return *m_link; }
    // Orange for sing, purple for disco: the panels colour their EQ bars and sliders with it.
    [[nodiscard]] QColor accentColor() const;

    [[nodiscard]] ShellMenuBar *shellMenuBar() const { return m_menuBar; }
    [[nodiscard]] LeftBar *leftBar() const { return m_leftBar; }
    [[nodiscard]] TabRow *tabRow() const { return m_tabRow; }
    [[nodiscard]] PanelArea *panelArea() const { return m_panels; }

    // The shown panel (0 … 10, see the tab row); assigning shows it.
    [[nodiscard]] int selectedTabIndex() const;
    void setSelectedTabIndex(int index);
    text::TextService &texts() { return m_texts; }
    // "zh" at start, or "en".
    [[nodiscard]] QString language() const;
    void toggleLanguage();
    // The base text size in pixels for the page's present size.
    [[nodiscard]] static int baseTextSize(QSize size);
    // The licence notices over the whole page until their Back button is pressed. While they
    // cannot be read the loading overlay stays.
    void showLicencePage();

Q_SIGNALS:
    // A bottom bar's Mode Copy button; the flow runs elsewhere.
    void copyModeRequested();
    void accentColorChanged(const QColor &accent);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    QWidget *makePanel(int index, QWidget *parent);
    void applyScale();
    void applyModeLook();
    void showLinkState();
    void wireLinkAndMenus();

    std::unique_ptr<device::DeviceStack> m_stack;
    // The firmware update reaches the unit in its update mode through the bridge itself.
    QPointer<host::HostBridge> m_bridge;
    Platform &m_platform;
    // First, so that every text of the page is read in the page's language.
    text::TextService m_texts;
    EqPageServices m_eqServices;
    // What the effect panel remembers while it comes and goes with its tab.
    EffectPanelState m_effectPanelState;
    LoadingService m_loading;
    ToastService m_toasts;
    MessageBoxService m_messageBoxes;
    ShellMenuBar *m_menuBar = nullptr;
    LeftBar *m_leftBar = nullptr;
    TabRow *m_tabRow = nullptr;
    PanelArea *m_panels = nullptr;
    QPointer<SplashScreen> m_splash;
    QPointer<ConnectionController> m_link;
    QPointer<MenuFlows> m_menus;
};

} // namespace ui
