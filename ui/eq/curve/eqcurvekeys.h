#pragma once

#include "model/eq/eqband.h"

#include <Qt>

#include <functional>
#include <optional>

namespace model {
class EqService;
}

namespace ui {

class EqHandleModel;
struct FilterHandleState;

// The keys of a focused curve view: arrows and Page Up / Down edit the selected band or step the
// active filter, Ctrl+Left / Right move between handles, P, L and H set the type, Enter bypasses
// and Ctrl+Enter restores the panel's default band. Holds that default; UI thread only.
class EqCurveKeys
{
public:
    // The owning panel's default band for a position (Ctrl+Enter restores it).
    using DefaultEqFunction = std::function<std::optional<model::EqBand>(int position)>;

    EqCurveKeys(EqHandleModel &model, const model::EqService &eqService);

    void setDefaultEq(DefaultEqFunction defaultEq) { m_defaultEq = std::move(defaultEq); }

    // Whether the key is one of the view's (then it is used even when there is nothing to edit).
    bool press(int key, Qt::KeyboardModifiers modifiers);
    // The view took the focus: the keys start on the selected band, not on a filter handle
    // that a new filter value made active.
    void focusEntered();

private:
    bool restoreDefault(model::EqBand &info, int position) const;

    EqHandleModel &m_model;
    const model::EqService &m_eqService;
    DefaultEqFunction m_defaultEq;
};

} // namespace ui
