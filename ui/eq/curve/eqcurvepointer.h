#pragma once

#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

namespace model {
class EqService;
}

namespace ui {

class EqCurveGeometry;
class EqHandleModel;

// The pointer on a curve view: a press on a handle selects it and starts a drag, moves drag it
// (limited and snapped), the release lets it go; the wheel steps the selected band's Q. Where
// handles share a spot the selected one lies on top and takes the press; a click on it that
// moves nothing selects the next handle under the pointer instead, so repeated clicks walk down
// the stack. Holds the drag in progress; the view hands it its mouse and wheel events. UI thread
// only.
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

    // The ids of the handles a press at this point could take, the one it takes first: the
    // active handle, then the others from the one drawn last.
    [[nodiscard]] std::vector<int> handlesAt(const QPointF &position) const;

private:
    struct Drag
    {
        int id = -1;
        QPointF pressPosition;
        QPointF pressGlobal;
        // The handle a click without a change selects on release.
        std::optional<int> below;
    };

    void dragTo(int id, const QPointF &position);

    EqHandleModel &m_model;
    EqCurveGeometry &m_geometry;
    const model::EqService &m_eqService;
    std::function<void()> m_prepareGeometry;
    std::optional<Drag> m_drag;
};

} // namespace ui
