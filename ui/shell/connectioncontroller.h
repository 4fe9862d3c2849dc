#pragma once

#include "ui/base/platform.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

namespace device {
class DeviceConnection;
class DeviceService;
class RequestEngine;
} // namespace device

namespace ui {

// The page's side of the link: the connect button's connect/disconnect, the first attempt after
// the page is drawn, reconnection after a loss, and the overlay while the processor's data comes
// in. It reports through signals, which the page routes to its overlay, notices, message boxes
// and troubleshooting dialog. UI thread; the connection and the session may go first.
class ConnectionController : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // Transport of every attempt: "hid", or "net" for a processor on the network.
        QString linkType = QStringLiteral("hid");
        // From the page's first drawing to the first attempt.
        std::chrono::milliseconds firstAttemptDelay { 1000 };
        // ADDR:PORT last given with --net (this run's or a remembered one), offered by the
        // connection menu; empty offers none.
        QString offeredNetAddress {};
    };

    ConnectionController(device::DeviceService &service, device::DeviceConnection &connection,
        Options options, QObject *parent = nullptr);

    // Disconnects while linked (the link's closing reports no failure, so there is no error to
    // show); otherwise one attempt unless one is running. A failed attempt asks for the
    // troubleshooting dialog when showFail is set; either way the search goes on in the
    // background until a processor answers or the user disconnects.
    QCoro::Task<> toggleConnect(bool showFail = true);
    // The connect button's click: toggleConnect(true), tied to this object's life.
    void requestToggle();
    // Asks a yes/no question (the page's native box). With one given, a click that would
    // disconnect while fields are not stored to a mode asks first, naming how many (our
    // addition).
    using Confirmation = std::function<QCoro::Task<bool>(QString question)>;
    [[nodiscard]] static QString disconnectQuestion(int unsaved);
    void setDisconnectConfirmation(Confirmation confirmation)
    {
        m_confirmDisconnect = std::move(confirmation);
    }
    // The page has been drawn: the first attempt follows after the delay (once per controller).
    void pageDrawn();
    // The connection menu's choice: the link, if any, is let go and the attempts from then on go
    // over the network to the offered address. Tied to this object's life.
    void requestOfferedNetwork();
    // The Processors view's "Open in editor": as the menu's choice, for that address; or, for a
    // processor on USB, the attempts from then on go over USB (to the first processor the
    // listing offers). Nothing when the window is linked that way already. Tied to this
    // object's life.
    void requestNetwork(const QString &address);
    void requestUsb();

    [[nodiscard]] bool isConnecting() const { return m_connecting; }
    [[nodiscard]] bool isLinked() const;
    [[nodiscard]] const Options &options() const { return m_options; }
    // Before the first attempt: the transport the attempts use from then on.
    void setLinkType(QString type) { m_options.linkType = std::move(type); }
    // The engine whose lost writes the notice after a return names (none: it names none).
    void watchWrites(device::RequestEngine *engine);
    // Between a loss and the end of the reading that follows the link's return.
    [[nodiscard]] bool isRecovering() const { return m_recovering; }
    // The notice after a return: what was read again and, in `unsent`'s order, the fields whose
    // edits never reached the processor (at most three by name, then how many more).
    [[nodiscard]] static QString returnNotice(
        bool read, const QString &mode, const QStringList &unsent);

Q_SIGNALS:
    // The link state changed: the connect button's caption and colour follow.
    void redrawRequested();
    // A native message box with a text key.
    void messageRequested(ui::Platform::MessageKind kind, const QString &key);
    void loadingRequested(const QString &key);
    void loadingCloseRequested();
    void troubleshootingRequested();
    // The lost link is back: the box that reported its loss goes.
    void lossEnded();
    // A short notice, already in the page's language.
    void noticeRequested(const QString &text);

private:
    QCoro::Task<> connectOverNetwork(QString address);
    QCoro::Task<> connectOverUsb();
    void onSynchronisationState(const QString &state);
    void onConnectionLost();
    void onEstablished();
    // The reconnection loop: one attempt after each wait until one succeeds.
    void searchInBackground();

    QPointer<device::DeviceService> m_service;
    QPointer<device::DeviceConnection> m_connection;
    Options m_options;
    QPointer<device::RequestEngine> m_engine;
    bool m_connecting = false;
    Confirmation m_confirmDisconnect;
    bool m_firstAttemptScheduled = false;
    bool m_recovering = false;
    bool m_readOk = false;
};

} // namespace ui
