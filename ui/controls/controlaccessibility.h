#pragma once

namespace ui {

// Registers (once) the accessibility interfaces of the slider controls and their value boxes
// (a slider role with a readable and settable value, read out as the box shows it) and of the
// selectors and their items (page tabs or radio buttons with a checked state and a press
// action). Buttons and toggles are QAbstractButtons, whose press action Qt provides. Called by
// the controls themselves.
void installControlAccessibility();

} // namespace ui
