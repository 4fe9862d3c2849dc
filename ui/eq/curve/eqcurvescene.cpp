/*
 * Empties the scene and looks its entries up by id or band position; a failed lookup gives null,
 * which callers must expect after a rebuild.
 */
#include "ui/eq/curve/eqcurvescene.h"

namespace ui {

void EqCurveScene::clear()
{
    // Handles, curves and states point into bands and the two filters, so they go before their
    // owners.
    handles.clear();
    curves.clear();
    states.clear();
    bands.clear();
    highPass.reset();
    lowPass.reset();
    sumOutline.clear();
}

EqCurveScene::Handle *EqCurveScene::handle(int id)
{
    for (Handle &h : handles) {
        if (h.state->id == id)
            return &h;
    }
    return nullptr;
}

EqCurveScene::Curve *EqCurveScene::curve(int id)
{
    for (Curve &c : curves) {
        if (c.state->id == id)
            return &c;
    }
    return nullptr;
}

HandleState *EqCurveScene::state(int id)
{
    for (HandleState *s : states) {
        if (s->id == id)
            return s;
    }
    return nullptr;
}

BandHandleState *EqCurveScene::band(int position)
{
    if (position < 0 || position >= static_cast<int>(bands.size()))
        return nullptr;
    return bands[static_cast<std::size_t>(position)].get();
}

} // namespace ui
