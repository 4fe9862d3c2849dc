#pragma once

namespace ui {

// Registers (once) the accessibility interface of the EQ bars' gain sliders: a slider with a
// readable and settable gain in tenths of a decibel, its text in the gain format. Called by the
// slider itself.
void installEqGainSliderAccessibility();

} // namespace ui
