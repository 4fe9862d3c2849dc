#pragma once

#include <functional>

namespace ui {

// Milliseconds from an arbitrary origin; the views read time only through this, so tests can
// drive the animations with a clock of their own.
using AnimationClock = std::function<double()>;

// A clock running from its creation, on the monotonic system clock.
AnimationClock steadyAnimationClock();

// The fill opacity of one curve (0 … 80), either fixed or fading linearly over one second.
class CurveFade
{
public:
    static constexpr int kFull = 80;
    static constexpr double kDurationMs = 1000.0;

    explicit CurveFade(int opacity = 0)
        : m_value(opacity)
    { }

    void set(int opacity);
    // From full to nothing, starting now.
    void fadeOut(double now);
    // From nothing to full, starting after the delay; nothing shows during the delay.
    void fadeIn(double now, double delayMs);

    [[nodiscard]] int opacity(double now) const;
    [[nodiscard]] bool isRunning(double now) const;

private:
    enum class Mode { Fixed, Out, In };
    Mode m_mode = Mode::Fixed;
    int m_value = 0;
    double m_start = 0;
};

// Radius of the active handle: from 10 to 15 pixels and back, 1000 ms each way.
double activeHandleRadius(double msSinceActive);

// The cap of the drawing loop: at most one frame per 16.7 ms, with about 1 ms of tolerance so
// that frames offered at the display's 60 Hz are all drawn rather than every other one.
class FrameGate
{
public:
    static constexpr double kFrameMs = 16.7;
    static constexpr double kToleranceMs = 1.0;

    // Whether a frame may be drawn now; a yes counts as the frame drawn.
    bool offer(double now);
    void reset() { m_hasFrame = false; }

private:
    bool m_hasFrame = false;
    double m_last = 0;
};

} // namespace ui
