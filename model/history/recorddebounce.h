#pragma once

#include "model/history/debouncetimer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace model {

// Calls its callback once the calls to start() have paused for more than a second: the edit
// history records a snapshot only after the user stops dragging or typing. Owns its timer;
// single thread.
class RecordDebounce
{
public:
    // Monotonic time since an arbitrary origin.
    using Clock = std::function<std::chrono::milliseconds()>;

    static constexpr std::chrono::milliseconds kCheckInterval { 10 };
    static constexpr std::chrono::milliseconds kQuietTime { 1000 };

    // Without a clock the steady clock is used. Without a timer there is nothing to wait on, and
    // start() calls back at once.
    RecordDebounce(
        std::function<void()> callback, std::unique_ptr<DebounceTimer> timer, Clock clock = {});
    ~RecordDebounce();

    RecordDebounce(const RecordDebounce &) = delete;
    RecordDebounce &operator=(const RecordDebounce &) = delete;

    // Notes the time; the callback follows on the first check more than kQuietTime after the
    // latest start().
    void start();
    // Drops a pending callback.
    void cancel();
    [[nodiscard]] bool isPending() const;

    static std::chrono::milliseconds steadyClock();

private:
    void check();

    std::function<void()> m_callback;
    std::unique_ptr<DebounceTimer> m_timer;
    Clock m_clock;
    std::chrono::milliseconds m_lastStart { 0 };
};

} // namespace model
