/*
 * Strokes a rounded accent-coloured frame just inside the given area while the widget has the
 * focus, and leaves the painter's state as it was.
 */
#include "ui/controls/focusmark.h"

#include <QPainter>
#include <QWidget>

namespace ui {

void paintFocusMark(
    QPainter &painter, const QWidget &widget, const QColor &accent, const QRect &area)
{
    if (!widget.hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, kFocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so half the width, 1, comes off each side to keep it
    // inside.
    const double inset = kFocusMarkWidth / 2.0;
    painter.drawRoundedRect(
        QRectF(area.isNull() ? widget.rect() : area).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.restore();
}

} // namespace ui
