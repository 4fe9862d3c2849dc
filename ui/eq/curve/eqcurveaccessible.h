#pragma once

namespace ui {

// Registers (once) what assistive clients see of a curve view: the view with one child per
// handle (bands, then the filters), each a slider whose value is the band's gain or the
// filter's frequency, whose value text carries frequency, gain and Q, and whose press action
// selects it. Called by the curve view itself.
void installEqCurveAccessibility();

} // namespace ui
