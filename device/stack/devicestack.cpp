/*
 * Builds the device objects, follows the service's synchronisation states and closes the link on
 * destruction. The states feed a counter and a success flag, which synchronised() reads between
 * waits on synchronisationEnded.
 */
#include "device/stack/devicestack.h"

#include "device/session/qtfileaccess.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace device {

// The service gets a raw pointer to the file access, so m_files must stay declared before
// m_service to be built earlier and destroyed later.
DeviceStack::DeviceStack(host::HostBridge *bridge, DeviceStackOptions options, QObject *parent)
    : QObject(parent)
    , m_logger(bridge)
    , m_engine(options.engine)
    , m_connection(bridge, &m_engine, &m_logger, options.connection)
    , m_files(options.files ? std::move(options.files) : std::make_unique<QtFileAccess>())
    , m_service(bridge, &m_engine, &m_connection, m_files.get())
{
    QObject::connect(
        &m_service, &DeviceService::synchoronizeState, this, &DeviceStack::onSynchronisationState);
}

DeviceStack::~DeviceStack()
{
    // Blocks until the disconnect is done; the members are still alive here, as the wait needs
    // them.
    QCoro::waitFor(m_connection.disconnect());
    waitUntilIdle();
}

void DeviceStack::waitUntilIdle()
{
    // A stopped engine may still be finishing an exchange whose host reply is on its way.
    if (m_engine.isIdle())
        return;
    QElapsedTimer clock;
    clock.start();
    // A nested loop keeps events running, so the outstanding reply can still arrive. The timer
    // looks every millisecond and gives up after 5000 ms.
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (m_engine.isIdle() || clock.elapsed() > std::chrono::milliseconds(kCloseLimit).count())
            loop.quit();
    });
    look.start();
    loop.exec();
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
    // announced in between cannot be missed.
    while (self && self->m_synchronisations <= ended) {
        // The limit holds for each wait, not for the total: with one synchronisation ended and 3
        // passed in, up to three waits follow.
        const auto end = co_await qCoro(self.data(), &DeviceStack::synchronisationEnded, limit);
        if (!end)
            co_return Result<void>::fail(QStringLiteral("synchronisation did not end"));
    }
    if (!self || !self->m_lastSucceeded)
        co_return Result<void>::fail(QStringLiteral("synchronisation failed"));
    co_return Result<void>::ok();
}

} // namespace device
