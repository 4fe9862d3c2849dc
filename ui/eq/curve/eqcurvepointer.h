#pragma once

#include <QPointF>

#include <functional>
#include <optional>

namespace model {
class EqService;
}

namespace ui {

class EqCurveGeometry;
class EqHandleModel;

// The pointer on a curve view: a press on a handle selects it and starts a drag, moves drag it
// (limited and snapped), the release lets it go; the wheel steps the selected band's Q. Holds the
// drag in progress; the view hands it its mouse and wheel events. UI thread only.
class EqCurvePointer
{
public:
    // `prepareGeometry` lays the view out if its size changed and applies its geometry, so a
    // drag converts with this view's scale.
    EqCurvePointer(EqHandleModel &model, EqCurveGeometry &geometry,
        const model::EqService &eqService, std::function<void()> prepareGeometry);

    // Each returns whether the event was used.
    bool press(Qt::MouseButton button, const QPointF &position, const QPointF &globalPosition);
    bool move(const QPointF &globalPosition);
    bool release(Qt::MouseButton button);
    bool wheel(int angleDeltaY);

    void stopDragging() { m_drag.reset(); }

private:
    struct Drag
    {
        int id = -1;
        QPointF pressPosition;
        QPointF pressGlobal;
    };

    void dragTo(int id, const QPointF &position);

    EqHandleModel &m_model;
    EqCurveGeometry &m_geometry;
    const model::EqService &m_eqService;
    std::function<void()> m_prepareGeometry;
    std::optional<Drag> m_drag;
};

} // namespace ui
