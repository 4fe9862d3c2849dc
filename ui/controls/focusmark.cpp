#include "ui/controls/focusmark.h"

#include <QPainter>
#include <QWidget>

namespace ui {

namespace {

constexpr double kWidth = 2.0;

} // namespace

void paintFocusMark(QPainter &painter, const QWidget &widget, const QColor &accent)
{
    if (!widget.hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, kWidth));
    painter.setBrush(Qt::NoBrush);
    const double inset = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.restore();
}

} // namespace ui
