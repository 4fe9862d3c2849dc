#pragma once

#include "ui/eq/curve/eqanimation.h"

#include <QTimer>

#include <functional>

namespace ui {

class EqCurveScene;

// The drawing loop of one curve view: a timer offers frames while the view is shown, and one is
// asked for (through `requestFrame`) when something changed, a fade runs or the active handle
// pulses, at most one per 16.7 ms of the view's clock. Owned by the view; UI thread only.
class EqFrameLoop
{
public:
    EqFrameLoop(
        const EqCurveScene &scene, const AnimationClock &clock, std::function<void()> requestFrame);
    ~EqFrameLoop();

    EqFrameLoop(const EqFrameLoop &) = delete;
    EqFrameLoop &operator=(const EqFrameLoop &) = delete;

    void start();
    void stop();
    // The next frame is drawn whatever the cap's history (a new clock).
    void resetCap() { m_gate.reset(); }

    void markDirty() { m_dirty = true; }
    void framePainted() { m_dirty = false; }
    [[nodiscard]] bool needsFrame() const;

private:
    void offerFrame();

    const EqCurveScene &m_scene;
    const AnimationClock &m_clock;
    std::function<void()> m_requestFrame;
    FrameGate m_gate;
    QTimer m_timer;
    bool m_dirty = true;
};

} // namespace ui
