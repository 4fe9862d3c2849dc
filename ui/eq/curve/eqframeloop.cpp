#include "ui/eq/curve/eqframeloop.h"

#include "ui/eq/curve/eqcurvescene.h"

namespace ui {

namespace {

// Frames are offered a little faster than the display's 60 Hz; the frame gate keeps the cap.
constexpr int kFrameTimerMs = 8;

} // namespace

EqFrameLoop::EqFrameLoop(
    const EqCurveScene &scene, const AnimationClock &clock, std::function<void()> requestFrame)
    : m_scene(scene)
    , m_clock(clock)
    , m_requestFrame(std::move(requestFrame))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameTimerMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { offerFrame(); });
}

EqFrameLoop::~EqFrameLoop()
{
    m_timer.stop();
}

void EqFrameLoop::start()
{
    m_gate.reset();
    m_timer.start();
}

void EqFrameLoop::stop()
{
    m_timer.stop();
}

bool EqFrameLoop::needsFrame() const
{
    if (m_dirty)
        return true;
    const double t = m_clock();
    for (const EqCurveScene::Curve &curve : m_scene.curves) {
        if (curve.fade.isRunning(t))
            return true;
    }
    if (m_scene.sumFade.isRunning(t))
        return true;
    // The active handle pulses unless it is drawn as a grey dot.
    for (const EqCurveScene::Handle &handle : m_scene.handles) {
        if (handle.active && !handle.state->isDisabled() && !handle.state->isAutoEq)
            return true;
    }
    return false;
}

void EqFrameLoop::offerFrame()
{
    if (needsFrame() && m_gate.offer(m_clock()))
        m_requestFrame();
}

} // namespace ui
