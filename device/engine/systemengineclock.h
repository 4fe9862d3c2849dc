#pragma once

#include "device/engine/engineclock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace device {

// Real time for the request engine: a steady clock and a QTimer on the UI thread's event loop.
class SystemEngineClock : public EngineClock
{
public:
    SystemEngineClock();

    [[nodiscard]] std::chrono::milliseconds now() const override;
    void startTicker(std::chrono::milliseconds interval, std::function<void()> onTick) override;
    void stopTicker() override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_ticker;
    std::function<void()> m_onTick;
};

} // namespace device
