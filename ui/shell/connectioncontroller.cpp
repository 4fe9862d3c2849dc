#include "ui/shell/connectioncontroller.h"

#include "device/connection/deviceconnection.h"
#include "device/session/deviceservice.h"
#include "device/session/sessionoutcome.h"
#include "ui/base/logging.h"
#include "ui/text/text.h"

#include <QTimer>

namespace ui {

ConnectionController::ConnectionController(device::DeviceService &service,
    device::DeviceConnection &connection, Options options, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_connection(&connection)
    , m_options(std::move(options))
{
    connect(&connection, &device::DeviceConnection::connectionLost, this,
        &ConnectionController::onConnectionLost);
    connect(&service, &device::DeviceService::synchoronizeState, this,
        &ConnectionController::onSynchronisationState);
    // The session has already let the link go and cleared the installer state; the user is told.
    connect(&service, &device::DeviceService::deviceLost, this, [this] {
        Q_EMIT messageRequested(Platform::MessageKind::Error,
            device::messageKey(device::SessionOutcome::DeviceDisconnected));
    });
}

bool ConnectionController::isLinked() const
{
    return m_connection && m_connection->connected();
}

QCoro::Task<> ConnectionController::toggleConnect(bool showFail)
{
    QPointer<ConnectionController> self(this);
    QPointer<device::DeviceService> service = m_service;
    QPointer<device::DeviceConnection> connection = m_connection;
    if (!service || !connection)
        co_return;
    if (connection->connected()) {
        const int unsaved = service->unsavedChanges().count();
        if (showFail && unsaved > 0 && m_confirmDisconnect) {
            const Confirmation confirm = m_confirmDisconnect;
            const QString question = disconnectQuestion(unsaved);
            const bool yes = co_await confirm(question);
            if (!self || !yes || !service || !connection || !connection->connected())
                co_return;
        }
        co_await service->disconnect();
        if (self)
            Q_EMIT self->redrawRequested();
        co_return;
    }
    if (m_connecting || service->connected())
        co_return;
    m_connecting = true;
    Q_EMIT redrawRequested();
    device::ConnectOptions options;
    options.type = m_options.linkType;
    // A user's click tries once and says so when it fails; the automatic attempts keep trying.
    options.reconnect = !showFail;
    const device::Result<void> attempt = co_await connection->connect(options);
    if (!self)
        co_return;
    const bool failed = !attempt;
    if (failed) {
        qCWarning(lcUi).noquote() << "connect failed:" << attempt.error();
        // Whatever the attempt left half open is closed before the next one.
        if (service)
            co_await service->disconnect();
        if (!self)
            co_return;
        // The user asked for a link: one failed try neither ends the search that was running nor
        // leaves the processor unnoticed when it appears later.
        searchInBackground();
    }
    m_connecting = false;
    Q_EMIT redrawRequested();
    if (failed && showFail)
        Q_EMIT troubleshootingRequested();
}

QString ConnectionController::disconnectQuestion(int unsaved)
{
    return text::text(
        u"msg.disconnect_unsaved", { { QStringLiteral("count"), QString::number(unsaved) } });
}

void ConnectionController::requestToggle()
{
    QCoro::connect(toggleConnect(true), this, [] {});
}

void ConnectionController::pageDrawn()
{
    if (m_firstAttemptScheduled)
        return;
    m_firstAttemptScheduled = true;
    QTimer::singleShot(m_options.firstAttemptDelay, this,
        [this] { QCoro::connect(toggleConnect(false), this, [] {}); });
}

void ConnectionController::onConnectionLost()
{
    Q_EMIT redrawRequested();
    searchInBackground();
}

void ConnectionController::searchInBackground()
{
    if (!m_connection)
        return;
    device::ConnectOptions options;
    options.type = m_options.linkType;
    options.reconnect = true;
    QCoro::connect(m_connection->connect(options), this, [](const device::Result<void> &) {});
}

void ConnectionController::onSynchronisationState(const QString &state)
{
    if (state == QLatin1String("begin")) {
        Q_EMIT loadingRequested(QStringLiteral("msg.syncing_data"));
    } else if (state == QLatin1String("complete")) {
        Q_EMIT loadingCloseRequested();
        Q_EMIT redrawRequested();
    }
}

} // namespace ui
