/*
 * Opens, drops and restores the link to the processor and turns its events into signals for the
 * page. User requests and the first automatic attempt go through toggleConnect(), which acts on
 * the state it finds; a lost link or a failed try hands over to searchInBackground(). Two flags
 * carry state between calls: m_connecting bars overlapping attempts, and m_recovering lasts from a
 * lost device until the next completed reading, which then reports what was read. The coroutines
 * hold guarded pointers, since the controller, service or connection may go while they wait.
 */
#include "ui/shell/connectioncontroller.h"

#include "device/connection/deviceconnection.h"
#include "device/connection/netendpoint.h"
#include "device/engine/requestengine.h"
#include "device/session/deviceservice.h"
#include "device/session/sessionoutcome.h"
#include "ui/base/logging.h"
#include "ui/text/fieldtext.h"
#include "ui/text/text.h"

#include <QTimer>

#include <algorithm>
#include <utility>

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
    connect(&connection, &device::DeviceConnection::connectionEstablished, this,
        &ConnectionController::onEstablished);
    // The session has already let the link go and cleared the installer state; the user is told
    // (the page keeps one box for the loss however often it is reported).
    connect(&service, &device::DeviceService::deviceLost, this, [this] {
        // Stays set when the link returns, since the notice has to wait for the reading to
        // complete.
        m_recovering = true;
        Q_EMIT messageRequested(Platform::MessageKind::Error,
            device::messageKey(device::SessionOutcome::DeviceDisconnected));
    });
}

void ConnectionController::requestOfferedNetwork()
{
    QCoro::connect(connectOverNetwork(m_options.offeredNetAddress), this, [] {});
}

void ConnectionController::requestNetwork(const QString &address)
{
    QCoro::connect(connectOverNetwork(address), this, [] {});
}

void ConnectionController::requestUsb()
{
    QCoro::connect(connectOverUsb(), this, [] {});
}

QCoro::Task<> ConnectionController::connectOverUsb()
{
    QPointer<ConnectionController> self(this);
    if (!m_connection || m_connecting)
        co_return;
    // Already linked this way: toggling now would drop the link instead of keeping it.
    if (isLinked() && m_options.linkType == QLatin1String("hid"))
        co_return;
    // toggleConnect() drops a live link or opens one where there is none, so changing the link
    // type takes two calls. The new type is set between them, for the second to use.
    if (isLinked()) {
        co_await toggleConnect();
        if (!self || !m_connection)
            co_return;
    }
    m_options.linkType = QStringLiteral("hid");
    co_await toggleConnect();
}

// Takes the address by value, so the coroutine owns its copy across the waits.
QCoro::Task<> ConnectionController::connectOverNetwork(QString address)
{
    QPointer<ConnectionController> self(this);
    // An address that does not parse ends the request here, before the present link is touched.
    const std::optional<device::NetEndpoint> endpoint = device::NetEndpoint::parse(address);
    if (!endpoint || !m_connection || m_connecting)
        co_return;
    // Compared before the first co_await. Another address or port on the same link type still
    // counts as a new link.
    const std::optional<device::NetEndpoint> &linked = m_connection->netEndpoint();
    if (isLinked() && m_options.linkType == QLatin1String("net") && linked
        && linked->address == endpoint->address && linked->port == endpoint->port)
        co_return;
    if (isLinked()) {
        co_await toggleConnect();
        if (!self || !m_connection)
            co_return;
    }
    m_connection->setNetEndpoint(endpoint);
    m_options.linkType = QStringLiteral("net");
    co_await toggleConnect();
}

void ConnectionController::watchWrites(device::RequestEngine *engine)
{
    // May be null; a completed reading then counts as having no lost writes.
    m_engine = engine;
}

void ConnectionController::onEstablished()
{
    if (m_recovering)
        Q_EMIT lossEnded();
}

QString ConnectionController::returnNotice(
    bool read, const QString &mode, const QStringList &unsent)
{
    QString notice = read ? text::text(u"link.reread", { { QStringLiteral("mode"), mode } })
                          : text::text(u"link.rereadFailed");
    if (unsent.isEmpty())
        return notice;
    // At most three fields are named and the rest counted: five unsent fields give three names and
    // a count of 2, while exactly three give no count.
    constexpr qsizetype kNamed = 3;
    QStringList names;
    for (qsizetype i = 0; i < std::min(kNamed, unsent.size()); ++i)
        names << text::fieldNameText(unsent.at(i));
    QString fields = names.join(text::text(u"link.separator"));
    if (unsent.size() > kNamed)
        fields += text::text(
            u"link.more", { { QStringLiteral("count"), QString::number(unsent.size() - kNamed) } });
    return notice + QLatin1Char('\n')
        + text::text(u"link.unsent", { { QStringLiteral("fields"), fields } });
}

bool ConnectionController::isLinked() const
{
    return m_connection && m_connection->connected();
}

// showFail marks a user's request: it asks before unsaved changes are dropped, tries once and
// offers troubleshooting on failure. The pointers are copied into locals because the members
// cannot be read once the controller is gone.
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
            // The link may have dropped while the question was open, so it is tested again; a yes
            // then has nothing left to disconnect.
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
    // Set before the redraw is requested, so that whoever redraws already sees an attempt under
    // way.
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
    // Cleared after the failed link has been closed, so no other attempt starts during that wait.
    // The background search does not hold the flag, and a user can still ask for a try while it
    // runs.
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
    // The page may report each drawing; the first one alone starts the timer. With the controller
    // as context, the timer does nothing once the controller is destroyed.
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
    // The result is dropped on purpose of no box or notice: onEstablished() hears of a new link
    // through the connection's signal.
    QCoro::connect(m_connection->connect(options), this, [](const device::Result<void> &) {});
}

void ConnectionController::onSynchronisationState(const QString &state)
{
    if (state == QLatin1String("begin")) {
        Q_EMIT loadingRequested(QStringLiteral("msg.syncing_data"));
    } else if (state == QLatin1String("success") || state == QLatin1String("fail")) {
        // Kept until "complete" arrives, as the notice is put together there.
        m_readOk = state == QLatin1String("success");
    } else if (state == QLatin1String("complete")) {
        Q_EMIT loadingCloseRequested();
        Q_EMIT redrawRequested();
        // Edits that never reached the processor are now replaced by what it holds: said once,
        // with what was read, after a return (or any reading that finds some).
        const QStringList unsent = m_engine ? m_engine->takeLostWrites() : QStringList();
        // The exchange must stand first: after the other test, unsent edits would short-circuit
        // it, leaving the flag set and bringing a second notice at the next reading.
        if (std::exchange(m_recovering, false) || !unsent.isEmpty()) {
            const int mode
                = device::ModeOperations::singModeNumOf(m_service ? m_service->currentMode() : 0);
            // The bare number stands in when the mode lies outside the table of names.
            QString name = QString::number(mode);
            if (mode >= 0 && std::size_t(mode) < device::ModeOperations::kModes.size()) {
                const std::string_view known = device::ModeOperations::kModes[std::size_t(mode)];
                name = QString::fromLatin1(known.data(), qsizetype(known.size()));
            }
            Q_EMIT noticeRequested(returnNotice(m_readOk, name, unsent));
        }
    }
}

} // namespace ui
