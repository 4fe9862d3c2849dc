#pragma once

#include <chrono>
#include <functional>

namespace model {

// A repeating timer as the edit history's debounce needs it: a QTimer in the program, a manual
// timer in tests. Owned by the debounce that uses it; ticks arrive on the owner's thread.
class DebounceTimer
{
public:
    virtual ~DebounceTimer() = default;

    // Calls onTick every interval until stop(); replaces any earlier callback.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

} // namespace model
