#pragma once

#include <chrono>
#include <functional>

namespace device {

// The request engine's sense of time: a monotonic clock and the keep-alive ticker. The program
// uses SystemEngineClock; tests drive a clock of their own by hand instead of waiting. Owned
// through a shared pointer by the engine; UI thread only.
class EngineClock
{
public:
    virtual ~EngineClock() = default;

    // Time since an arbitrary fixed start; never goes back.
    [[nodiscard]] virtual std::chrono::milliseconds now() const = 0;
    // Calls onTick every interval until stopTicker(); a second start replaces the first.
    virtual void startTicker(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
    virtual void stopTicker() = 0;
};

} // namespace device
