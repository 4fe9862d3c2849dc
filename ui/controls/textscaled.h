#pragma once

class QWidget;

namespace ui {

// The controls' sizes are drawn for the design text size; these follow the text size a widget
// is given (the page's base text size), so a control keeps its proportions to its text and the
// smallest window still fits every panel. At the design size they are the drawn sizes.

// The widget's text size over the design text size.
[[nodiscard]] double textScale(const QWidget &widget);
// A size drawn at the design text size, scaled for the widget (never below one pixel).
[[nodiscard]] int textScaled(const QWidget &widget, int design);
[[nodiscard]] double textScaledF(const QWidget &widget, double design);

} // namespace ui
