/*
 * Turns clock readings in milliseconds into a fading opacity, a pulsing radius and a yes or no for
 * the next frame. No timer runs here: callers pass in the current time, and a fade keeps just its
 * mode, value and start.
 */
#include "ui/eq/curve/eqanimation.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

AnimationClock steadyAnimationClock()
{
    // Copies of the returned function share this timer, so they all count from the same origin.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<double>(timer->nsecsElapsed()) / 1e6; };
}

void CurveFade::set(int opacity)
{
    m_mode = Mode::Fixed;
    m_value = std::clamp(opacity, 0, kFull);
}

void CurveFade::fadeOut(double now)
{
    m_mode = Mode::Out;
    m_start = now;
}

void CurveFade::fadeIn(double now, double delayMs)
{
    m_mode = Mode::In;
    // During the delay the start lies ahead, so opacity() clamps to 0 while isRunning() is already
    // true.
    m_start = now + delayMs;
}

int CurveFade::opacity(double now) const
{
    const double t = std::clamp((now - m_start) / kDurationMs, 0.0, 1.0);
    switch (m_mode) {
    case Mode::Fixed:
        return m_value;
    case Mode::Out:
        return static_cast<int>(std::lround(kFull * (1.0 - t)));
    case Mode::In:
        return static_cast<int>(std::lround(kFull * t));
    }
    return m_value;
}

bool CurveFade::isRunning(double now) const
{
    return m_mode != Mode::Fixed && now < m_start + kDurationMs;
}

double activeHandleRadius(double msSinceActive)
{
    constexpr double kMin = 10.0;
    constexpr double kMax = 15.0;
    constexpr double kLegMs = 1000.0;
    // At 1500 ms the phase is past the first leg, rising is 500 and the radius 12.5.
    const double phase = std::fmod(std::max(0.0, msSinceActive), 2 * kLegMs);
    const double rising = phase < kLegMs ? phase : 2 * kLegMs - phase;
    return kMin + (kMax - kMin) * rising / kLegMs;
}

bool FrameGate::offer(double now)
{
    if (m_hasFrame && now - m_last < kFrameMs - kToleranceMs)
        return false;
    m_hasFrame = true;
    m_last = now;
    return true;
}

} // namespace ui
