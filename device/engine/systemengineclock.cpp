/*
 * Feeds the engine's tick from a QTimer and its time from a QElapsedTimer started at construction,
 * so now() counts from the clock's creation.
 */
#include "device/engine/systemengineclock.h"

namespace device {

SystemEngineClock::SystemEngineClock()
{
    m_elapsed.start();
    QObject::connect(&m_ticker, &QTimer::timeout, [this] {
        // A copy: the callback may stop or restart the ticker.
        const std::function<void()> onTick = m_onTick;
        if (onTick)
            onTick();
    });
}

std::chrono::milliseconds SystemEngineClock::now() const
{
    return std::chrono::milliseconds(m_elapsed.elapsed());
}

void SystemEngineClock::startTicker(
    std::chrono::milliseconds interval, std::function<void()> onTick)
{
    // Calling this again replaces callback and interval together; the connection made in the
    // constructor stays.
    m_onTick = std::move(onTick);
    m_ticker.start(interval);
}

void SystemEngineClock::stopTicker()
{
    m_ticker.stop();
    m_onTick = nullptr;
}

} // namespace device
