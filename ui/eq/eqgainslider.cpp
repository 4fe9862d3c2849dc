/*
 * Draws a vertical slider by hand and turns pointer positions into values. One linear mapping,
 * yOfValue and its inverse valueAtY, serves ticks, thumb and dragging, so a click picks the value
 * drawn at that height. Dragging and setValueAsEdit emit valueMoved after storing a changed value,
 * while setRange and setValue change it silently, so a caller can load values without causing an
 * edit. The value stays within the range throughout.
 */
#include "ui/eq/eqgainslider.h"

#include "ui/controls/inputdisabler.h"
#include "ui/eq/eqgainslideraccessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kTrackWidth = 4.0;

} // namespace

EqGainSlider::EqGainSlider(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Narrower than its wish when the bars are many and the window small.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Done here so the factory is registered before anyone can ask for this slider's accessible
    // interface; repeated calls do nothing.
    installEqGainSliderAccessibility();
}

QSize EqGainSlider::sizeHint() const
{
    return { kThumbWidth + 2 * kTickColumn, 160 };
}

QSize EqGainSlider::minimumSizeHint() const
{
    return { kMinimumWidth, 2 * kThumbHeight };
}

void EqGainSlider::setRange(int minimum, int maximum)
{
    // Reversed bounds are swapped because std::clamp needs the lower one first. Set the range
    // before the value: with the initial 0 to 100, a value of -30 would be stored as 0.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    m_value = std::clamp(m_value, m_minimum, m_maximum);
    update();
}

void EqGainSlider::setValue(int value)
{
    const int bounded = std::clamp(value, m_minimum, m_maximum);
    if (bounded == m_value)
        return;
    m_value = bounded;
    update();
}

void EqGainSlider::setValueAsEdit(int value)
{
    const int bounded = std::clamp(value, m_minimum, m_maximum);
    if (!m_thumbVisible || bounded == m_value)
        return;
    // Stored before the signal, so a listener that calls setValue() with the same number changes
    // nothing.
    m_value = bounded;
    update();
    Q_EMIT valueMoved(bounded);
}

void EqGainSlider::setTicks(std::vector<Tick> ticks)
{
    m_ticks = std::move(ticks);
    update();
}

void EqGainSlider::setThumbVisible(bool visible)
{
    m_thumbVisible = visible;
    update();
}

void EqGainSlider::setThumbColor(const QColor &color)
{
    m_thumbColor = color;
    update();
}

double EqGainSlider::yOfValue(double value) const
{
    // The thumb's centre runs from half a thumb below the top (maximum) to half a thumb above the
    // bottom (minimum). At height 160 the travel is 148, so 0 in a range of -120 to 120 lies at 6
    // + 148 * 0.5 = 80. A span of at least 1 avoids dividing by zero when both bounds are equal.
    const double travel = std::max(0.0, height() - static_cast<double>(kThumbHeight));
    const double span = std::max(1, m_maximum - m_minimum);
    return kThumbHeight / 2.0 + travel * (1.0 - (value - m_minimum) / span);
}

int EqGainSlider::valueAtY(double y) const
{
    // Travel is a divisor here, so it is at least 1 even when the widget is no taller than the
    // thumb.
    const double travel = std::max(1.0, height() - static_cast<double>(kThumbHeight));
    const double fraction = 1.0 - (y - kThumbHeight / 2.0) / travel;
    const double value = m_minimum + fraction * (m_maximum - m_minimum);
    // Heights past either end give the nearest limit, so a drag may leave the widget.
    return std::clamp(static_cast<int>(std::lround(value)), m_minimum, m_maximum);
}

double EqGainSlider::thumbWidth() const
{
    return std::min<double>(kThumbWidth, std::max(6, width() - 2));
}

double EqGainSlider::tickColumn() const
{
    // Width 14 gives (14 - 4) / 2 - 1 = 4 per side; width 38 would give 16 and is capped at 8.
    return std::clamp((width() - kTrackWidth) / 2.0 - 1.0, 2.0, double(kTickColumn));
}

void EqGainSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double centre = width() / 2.0;
    const double trackLeft = centre - kTrackWidth / 2.0;
    const double trackRight = centre + kTrackWidth / 2.0;

    // Ticks: the left ones end at the track, the right ones start at it; minor ones are half as
    // wide. Whole device pixels keep them sharp.
    QColor tickColor(Qt::white);
    tickColor.setAlphaF(0.15f);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Tick &tick : m_ticks) {
        const double y = std::floor(yOfValue(tick.value));
        const double w = tick.major ? tickColumn() : tickColumn() / 2.0;
        painter.fillRect(QRectF(trackLeft - w, y, w, 1), tickColor);
        painter.fillRect(QRectF(trackRight, y, w, 1), tickColor);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Inset by half a thumb at both ends, so the thumb's centre stops exactly where the track
    // does.
    const QRectF track(trackLeft, kThumbHeight / 2.0, kTrackWidth,
        std::max(0.0, height() - static_cast<double>(kThumbHeight)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1a, 0x1a, 0x1a));
    painter.drawRoundedRect(track, 2, 2);

    // A locked area hides its slider handles.
    if (!m_thumbVisible || InputDisabler::covers(this) || !isEnabled())
        return;
    const double y = yOfValue(m_value);
    const QRectF thumb(
        centre - thumbWidth() / 2.0, y - kThumbHeight / 2.0, thumbWidth(), kThumbHeight);
    painter.setBrush(m_thumbColor);
    painter.setPen(QPen(m_thumbColor.darker(160), 1));
    // The half-pixel inset keeps the 1 px outline inside the thumb's rectangle.
    painter.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1));
    painter.drawLine(QPointF(thumb.left() + 5, y), QPointF(thumb.right() - 5, y));
}

void EqGainSlider::moveTo(double y)
{
    const int value = valueAtY(y);
    // Several pixels can map to one value; only a real change is reported.
    if (value == m_value)
        return;
    m_value = value;
    update();
    Q_EMIT valueMoved(value);
}

void EqGainSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    // The thumb's centre jumps to the pointer at once, wherever the press lands.
    moveTo(event->position().y());
    event->accept();
}

void EqGainSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    moveTo(event->position().y());
}

void EqGainSlider::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

void EqGainSlider::wheelEvent(QWheelEvent *event)
{
    // The bar owns the wheel, so its limits and bypass rule apply.
    event->ignore();
}

} // namespace ui
