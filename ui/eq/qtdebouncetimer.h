#pragma once

#include "model/history/debouncetimer.h"

#include <QTimer>

namespace ui {

// The edit history's debounce timer on the Qt event loop. Owned by the history's debounce; ticks
// arrive on the thread that created it (the UI thread).
class QtDebounceTimer final : public model::DebounceTimer
{
public:
    QtDebounceTimer();

    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override;

private:
    QTimer m_timer;
    std::function<void()> m_onTick;
};

} // namespace ui
