#pragma once

class QColor;
class QPainter;
class QWidget;

namespace ui {

// The keyboard-focus frame of the controls that draw themselves: a rounded frame in the accent
// colour along the widget's edge, as the push buttons show theirs. Draws nothing while the widget
// does not have the focus. The widget repaints itself on focus changes.
void paintFocusMark(QPainter &painter, const QWidget &widget, const QColor &accent);

} // namespace ui
