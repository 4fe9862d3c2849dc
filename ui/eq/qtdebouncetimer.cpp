#include "ui/eq/qtdebouncetimer.h"

namespace ui {

QtDebounceTimer::QtDebounceTimer()
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Copied first: the tick may stop or restart this timer.
        const std::function<void()> tick = m_onTick;
        if (tick)
            tick();
    });
}

void QtDebounceTimer::start(std::chrono::milliseconds interval, std::function<void()> onTick)
{
    m_onTick = std::move(onTick);
    m_timer.start(interval);
}

void QtDebounceTimer::stop()
{
    m_timer.stop();
}

bool QtDebounceTimer::isActive() const
{
    return m_timer.isActive();
}

} // namespace ui
