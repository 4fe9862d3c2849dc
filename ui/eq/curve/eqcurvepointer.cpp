#include "ui/eq/curve/eqcurvepointer.h"

#include "model/eq/eqservice.h"
#include "ui/eq/curve/eqcurvegeometry.h"
#include "ui/eq/curve/eqhandlemodel.h"

namespace ui {

EqCurvePointer::EqCurvePointer(EqHandleModel &model, EqCurveGeometry &geometry,
    const model::EqService &eqService, std::function<void()> prepareGeometry)
    : m_model(model)
    , m_geometry(geometry)
    , m_eqService(eqService)
    , m_prepareGeometry(std::move(prepareGeometry))
{ }

std::vector<int> EqCurvePointer::handlesAt(const QPointF &position) const
{
    std::vector<int> ids;
    const std::vector<EqCurveScene::Handle> &handles = m_model.scene().handles;
    const auto take = [&](const EqCurveScene::Handle &handle) {
        const HandleState &state = *handle.state;
        if (state.isDisabled() || state.isAutoEq)
            return;
        if (EqCurveGeometry::hitsCircle(handle.drawnCenter, handle.drawnRadius, position))
            ids.push_back(state.id);
    };
    // The active handle is drawn on top, then the rest lie in reverse drawing order.
    for (const EqCurveScene::Handle &handle : handles) {
        if (handle.active)
            take(handle);
    }
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (!it->active)
            take(*it);
    }
    return ids;
}

bool EqCurvePointer::press(
    Qt::MouseButton button, const QPointF &position, const QPointF &globalPosition)
{
    if (button != Qt::LeftButton || m_model.isAutoEq())
        return false;
    const std::vector<int> ids = handlesAt(position);
    if (ids.empty())
        return false;
    const int id = ids.front();
    // A click on the selected handle where others lie under it hands the selection down the
    // stack on release, so a band hidden under a filter (or another band) can be reached.
    std::optional<int> below;
    if (id == m_model.activeId() && ids.size() > 1)
        below = ids[1];
    m_model.select(id);
    m_drag = Drag { id, position, globalPosition, below };
    return true;
}

bool EqCurvePointer::move(const QPointF &globalPosition)
{
    if (!m_drag)
        return false;
    // Follows the pointer's movement on the screen, so a drag goes on outside the view.
    dragTo(m_drag->id, m_drag->pressPosition + (globalPosition - m_drag->pressGlobal));
    return true;
}

void EqCurvePointer::dragTo(int id, const QPointF &position)
{
    if (!m_model.scene().state(id))
        return;
    m_prepareGeometry();
    // A new layout rebuilds the handles: look the state up again.
    HandleState *state = m_model.scene().state(id);
    if (!state)
        return;
    if (state->isFilter()) {
        auto &filter = static_cast<FilterHandleState &>(*state);
        const std::int32_t frequency
            = m_geometry.draggedFrequency(position.x(), filter.freqMin, filter.freqMax);
        if (frequency == filter.frequency)
            return;
        filter.frequency = frequency;
        if (m_drag)
            m_drag->below.reset();
        m_model.filterEdited(filter);
        return;
    }
    auto &band = static_cast<BandHandleState &>(*state);
    model::EqBand &info = *band.info;
    const std::int32_t frequency = m_geometry.draggedFrequency(
        position.x(), m_eqService.getFreqMin(info), m_eqService.getFreqMax(info));
    const std::int32_t gain = m_geometry.draggedGain(
        position.y(), m_eqService.getGainMin(info), m_eqService.getGainMax(info));
    if (frequency == info.frequency && gain == info.gain)
        return;
    info.frequency = frequency;
    info.gain = gain;
    if (m_drag)
        m_drag->below.reset();
    m_model.bandEdited(band);
}

bool EqCurvePointer::release(Qt::MouseButton button)
{
    if (!m_drag || button != Qt::LeftButton)
        return false;
    const int id = m_drag->id;
    const std::optional<int> below = m_drag->below;
    stopDragging();
    // A click that moved nothing passes the selection to the next handle of the stack.
    if (below && m_model.scene().state(*below)) {
        m_model.select(*below);
        return true;
    }
    m_model.release(id);
    return true;
}

bool EqCurvePointer::wheel(int angleDeltaY)
{
    if (m_model.isAutoEq())
        return false;
    BandHandleState *band = m_model.selectedBand();
    if (!band)
        return true;
    // Turning the wheel away from the user raises Q.
    m_eqService.qStep(*band->info, angleDeltaY > 0 ? 1 : -1);
    m_model.bandEdited(*band);
    return true;
}

} // namespace ui
