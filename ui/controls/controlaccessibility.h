#pragma once

namespace ui {

// Registers (once) the accessibility interfaces of the slider controls and their value boxes:
// a slider role with a readable and settable value. Buttons, toggles and selector items are
// QAbstractButtons, whose press action Qt provides. Called by the controls themselves.
void installControlAccessibility();

} // namespace ui
