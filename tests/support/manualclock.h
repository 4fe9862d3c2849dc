#pragma once

#include "device/engine/engineclock.h"

namespace devicetest {

// A clock that moves only when the test says so; ticks fire inside advance(), in order, each
// at its own moment.
class ManualClock : public device::EngineClock
{
public:
    std::chrono::milliseconds now() const override { return m_now; }

    void startTicker(std::chrono::milliseconds interval, std::function<void()> onTick) override
    {
        m_interval = interval;
        m_onTick = std::move(onTick);
        m_nextTick = m_now + interval;
    }

    void stopTicker() override { m_onTick = nullptr; }

    void advance(std::chrono::milliseconds by)
    {
        const auto target = m_now + by;
        while (m_onTick && m_nextTick <= target) {
            m_now = m_nextTick;
            m_nextTick += m_interval;
            const std::function<void()> onTick = m_onTick;
            onTick();
        }
        m_now = target;
    }

    bool ticking() const { return bool(m_onTick); }

private:
    std::chrono::milliseconds m_now { 0 };
    std::chrono::milliseconds m_interval { 0 };
    std::chrono::milliseconds m_nextTick { 0 };
    std::function<void()> m_onTick;
};

} // namespace devicetest
