#include "device/engine/asyncevent.h"

#include "host/bridge/signalwait.h"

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
    std::optional<std::chrono::milliseconds> limit;
    if (timeoutMs)
        limit = std::chrono::milliseconds(*timeoutMs);
    // set() and reset() may both come within one turn, and either may come just as the
    // time-out runs out: the first of them decides, the rest pass this wait by.
    const std::optional<bool> result
        = co_await host::signalWait<bool>(this, &AsyncEvent::fired, limit);
    co_return result.value_or(false);
}

} // namespace device
