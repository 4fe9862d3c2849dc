#include "device/stack/devicestack.h"

#include "device/session/qtfileaccess.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/signalwait.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <tuple>

namespace device {

DeviceStack::DeviceStack(host::HostBridge *bridge, DeviceStackOptions options, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_logger(bridge)
    , m_engine(options.engine)
    , m_connection(bridge, &m_engine, &m_logger, options.connection)
    , m_files(options.files ? std::move(options.files) : std::make_unique<QtFileAccess>())
    , m_service(bridge, &m_engine, &m_connection, m_files.get())
{
    QObject::connect(
        &m_service, &DeviceService::synchoronizeState, this, &DeviceStack::onSynchronisationState);
    QObject::connect(&m_connection, &DeviceConnection::connectionEstablished, this,
        [this] { m_closed = false; });
}

DeviceStack::~DeviceStack()
{
    if (m_closed)
        return;
    // The closing holds the link's io and guarded pointers only, so it may outlive the stack;
    // its host calls end with the bridge at the latest.
    QCoro::connect(m_connection.disconnect(), m_bridge.data(), [] {});
}

QCoro::Task<> DeviceStack::close()
{
    QPointer<DeviceStack> self(this);
    co_await m_connection.disconnect();
    // A stopped engine may still be finishing an exchange whose host reply is on its way.
    QElapsedTimer clock;
    clock.start();
    while (self && !self->m_engine.isIdle()
        && clock.elapsed() < std::chrono::milliseconds(kCloseLimit).count()) {
        QTimer look;
        look.setSingleShot(true);
        look.start(1);
        co_await host::signalWait<std::tuple<>>(&look, &QTimer::timeout);
    }
    if (self)
        self->m_closed = true;
}

void DeviceStack::onSynchronisationState(const QString &state)
{
    if (state == QLatin1String("begin")) {
        // Cleared at each start, so a run that completes without a success state counts as failed.
        m_succeeded = false;
    } else if (state == QLatin1String("success")) {
        m_succeeded = true;
    } else if (state == QLatin1String("complete")) {
        // Count and result are set before the signal, because a waiting synchronised() reads both
        // when it resumes.
        ++m_synchronisations;
        m_lastSucceeded = m_succeeded;
        Q_EMIT synchronisationEnded(m_lastSucceeded);
    }
}

QCoro::Task<Result<void>> DeviceStack::synchronised(int ended, std::chrono::milliseconds limit)
{
    QPointer<DeviceStack> self(this);
    // The count is looked at and the wait begins within one turn of the event loop, so an end
    // announced in between cannot be missed. Two ends within one turn, or an end as the limit
    // runs out, end one wait only; a stack that goes ends it too.
    while (self && self->m_synchronisations <= ended) {
        const std::optional<bool> end = co_await host::signalWait<bool>(
            self.data(), &DeviceStack::synchronisationEnded, limit);
        if (!end && self)
            co_return Result<void>::fail(QStringLiteral("synchronisation did not end"));
    }
    if (!self || !self->m_lastSucceeded)
        co_return Result<void>::fail(QStringLiteral("synchronisation failed"));
    co_return Result<void>::ok();
}

} // namespace device
