/*
 * Turns a Qt signal into an awaitable event: the argument of fired becomes the result of wait().
 */
#include "device/engine/asyncevent.h"

#include <QCoroSignal>

#include <chrono>

namespace device {

void AsyncEvent::set()
{
    // Cleared before the emit, so code run by the signal already sees the new state.
    m_armed = false;
    Q_EMIT fired(true);
}

void AsyncEvent::reset()
{
    m_armed = true;
    Q_EMIT fired(false);
}

QCoro::Task<bool> AsyncEvent::wait(std::optional<int> timeoutMs)
{
    m_armed = true;
    if (!timeoutMs)
        co_return co_await qCoro(this, &AsyncEvent::fired);
    const std::optional<bool> result
        = co_await qCoro(this, &AsyncEvent::fired, std::chrono::milliseconds(*timeoutMs));
    co_return result.value_or(false);
}

} // namespace device
