/*
 * Draws a checkable button as a rounded box with a small curve on it, its shape fixed by the
 * filter type given at construction. Each paint reads the checked state, the lock state and the
 * accent afresh, so a change needs a repaint and nothing else. An orange accent applies until
 * setAccent() replaces it.
 */
#include "ui/eq/eqtypeicon.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

EqTypeIcon::EqTypeIcon(model::FilterType type, QWidget *parent)
    : QAbstractButton(parent)
    , m_type(type)
    , m_accent(0xff, 0x47, 0x13)
{
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    const QString name = type == model::FilterType::PEQ ? QStringLiteral("PEQ")
        : type == model::FilterType::LS                 ? QStringLiteral("LS")
                                                        : QStringLiteral("HS");
    setObjectName(name.toLower());
    setToolTip(name);
    setAccessibleName(name);
}

void EqTypeIcon::setAccent(const QColor &accent)
{
    m_accent = accent;
    update();
}

QSize EqTypeIcon::sizeHint() const
{
    return { 30, 16 };
}

void EqTypeIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The inset keeps the one-pixel outline, which straddles the box edge, inside the widget: at
    // 30 by 16 the box is 27 by 13.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool on = isChecked();
    // An area covered by an InputDisabler counts as disabled too, so a checked icon turns grey
    // there.
    const QColor accent
        = InputDisabler::covers(this) || !isEnabled() ? ControlStyle::kDisabledGrey : m_accent;
    painter.setPen(QPen(on ? accent : QColor(0x55, 0x55, 0x55), 1));
    painter.setBrush(on ? accent : QColor(0x26, 0x26, 0x26));
    painter.drawRoundedRect(box, 3, 3);

    // The response shape of the filter type, left to right as on the curve.
    const QRectF area = box.adjusted(5, 3, -5, -3);
    // Widget y grows downwards, so the bottom edge is the low level. At 30 by 16 the curve has low
    // at 11.5 and high at 4.5.
    const double low = area.bottom();
    const double high = area.top();
    const double mid = (low + high) / 2.0;
    QPainterPath path;
    switch (m_type) {
    case model::FilterType::PEQ:
        path.moveTo(area.left(), low);
        // The control points lie level with the end points, so the curve leaves the base and meets
        // the peak horizontally; the second half mirrors the first.
        path.cubicTo(area.center().x() - area.width() * 0.15, low, area.center().x() - 3, high,
            area.center().x(), high);
        path.cubicTo(area.center().x() + 3, high, area.center().x() + area.width() * 0.15, low,
            area.right(), low);
        break;
    case model::FilterType::LS:
        path.moveTo(area.left(), high);
        path.lineTo(area.center().x() - 4, high);
        path.cubicTo(
            area.center().x(), high, area.center().x(), mid + 3, area.center().x() + 4, low);
        path.lineTo(area.right(), low);
        break;
    case model::FilterType::HS:
        path.moveTo(area.left(), low);
        path.lineTo(area.center().x() - 4, low);
        path.cubicTo(
            area.center().x(), low, area.center().x(), mid - 3, area.center().x() + 4, high);
        path.lineTo(area.right(), high);
        break;
    }
    // Without this the box brush would still be set and drawPath() would fill the area under the
    // open curve.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(on ? QColor(Qt::white) : QColor(0xb0, 0xb0, 0xb0), 1.4, Qt::SolidLine,
        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

} // namespace ui
