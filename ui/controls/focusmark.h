#pragma once

#include <QRect>

class QColor;
class QPainter;

class QWidget;

namespace ui {

// The frame's line width. A control that carries the frame keeps its parts this far inside its
// edge, so they neither cover the frame nor are crossed by it.
inline constexpr int kFocusMarkWidth = 2;

// The keyboard-focus frame of the controls that draw themselves: a rounded frame in the accent
// colour along the widget's edge, as the push buttons show theirs. Draws nothing while the widget
// does not have the focus. The widget repaints itself on focus changes. A control may frame a
// part of itself only (`area`, in its own coordinates); by default the whole widget.
void paintFocusMark(
    QPainter &painter, const QWidget &widget, const QColor &accent, const QRect &area = {});

} // namespace ui
