/*
 * Keeps one integer position and maps it to pixels along the track and back; painting, hit testing
 * and dragging all rest on that mapping. pixelOf() and positionAt() share the same margin and
 * usable length, so the drawn handle and the pointer agree. handleRect() serves both the painting
 * and the press test. The setters change the position silently; only a mouse action signals,
 * through dragTo() or as a step request that leaves the position to the owner. Sizes are computed
 * from the text size at each use, not stored.
 */
#include "ui/controls/slidertrack.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/textscaled.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// At the design text size; every size follows the text size (textScaled).
constexpr int kTickMajor = 7;
constexpr int kTickMinor = 4;
constexpr int kTickGap = 2;
constexpr int kLabelGap = 3;
constexpr int kLength = 160;
// A short track still shows where its handle stands: a small window's row of controls has no
// more room.
constexpr int kMinimumLength = 30;
constexpr int kBreadthMargin = 4;

} // namespace

SliderTrack::SliderTrack(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_accent(ControlStyle::kAccent)
{
    // Across the track the size is fixed to the hint; along it the track takes what room the
    // layout has.
    setFocusPolicy(Qt::NoFocus);
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void SliderTrack::setRange(int minimum, int maximum)
{
    // Bounds given in reverse are swapped, since std::clamp needs the lower one first: 100 and 0
    // become 0 to 100. A position outside the new range moves to the nearer bound without a
    // moved() signal.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    update();
}

void SliderTrack::setPosition(int position)
{
    position = std::clamp(position, m_minimum, m_maximum);
    if (position == m_position)
        return;
    m_position = position;
    update();
}

void SliderTrack::setGranularity(int granularity)
{
    // positionAt() divides by this, so it is at least 1. The current position is not snapped here.
    m_granularity = std::max(1, granularity);
}

void SliderTrack::setFill(Fill fill)
{
    m_fill = fill;
    update();
}

void SliderTrack::setScale(Scale scale)
{
    m_scale = std::move(scale);
    // The scale shifts the groove and widens a vertical track's size hint, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

void SliderTrack::setAccentColor(const QColor &color)
{
    m_accent = color;
    update();
}

void SliderTrack::setMuted(bool muted)
{
    // Changes the look only: the mouse handlers do not test it, so a muted track can still be
    // dragged.
    m_muted = muted;
    update();
}

double SliderTrack::startMargin() const
{
    // Half a handle is left free at both ends, so the handle stays inside the widget at the
    // minimum and the maximum.
    return textScaledF(*this, ControlStyle::kHandleLength) / 2.0;
}

double SliderTrack::usableLength() const
{
    const int length = m_orientation == Qt::Horizontal ? width() : height();
    // Kept at 1 or more because positionAt() divides by it, even when the widget is shorter than
    // the handle.
    return std::max(1.0, length - 2 * startMargin());
}

double SliderTrack::pixelOf(double position) const
{
    // A range of one value counts as a span of 1, which avoids dividing by zero. With a margin of
    // 5, a usable length of 100 and a range of 0 to 100, position 25 has offset 30; on a vertical
    // track 110 high that is y 80, as y grows downwards.
    const double span = std::max(1, m_maximum - m_minimum);
    const double offset = startMargin() + (position - m_minimum) / span * usableLength();
    return m_orientation == Qt::Horizontal ? offset : height() - offset;
}

int SliderTrack::positionAt(double pixel) const
{
    const double offset = m_orientation == Qt::Horizontal ? pixel : height() - pixel;
    // Pixels beyond the ends count as the ends, so a drag may leave the widget.
    const double fraction = std::clamp((offset - startMargin()) / usableLength(), 0.0, 1.0);
    const double raw = fraction * (m_maximum - m_minimum) / m_granularity;
    // Rounding to a whole step can overshoot the maximum: for 0 to 100 in steps of 40 the far end
    // gives 2.5, rounded to 3, thus 120, cut to 100.
    return std::min(m_maximum, m_minimum + static_cast<int>(std::lround(raw)) * m_granularity);
}

double SliderTrack::along(const QPointF &point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

QRectF SliderTrack::grooveRect() const
{
    const double thickness = textScaled(*this, ControlStyle::kGrooveThickness);
    if (m_orientation == Qt::Horizontal)
        return { startMargin(), (height() - thickness) / 2, usableLength(), thickness };
    double centre = width() / 2.0;
    if (!m_scale.labels.isEmpty() || m_scale.major > 0) {
        // With a scale the groove moves right to leave room for a label as wide as "200", the gaps
        // and the longest tick. paintScale() subtracts the same amounts again, which leaves its
        // label box exactly that wide; change both together.
        const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("200"));
        centre = labelWidth + textScaledF(*this, kLabelGap + kTickMajor + kTickGap)
            + textScaledF(*this, ControlStyle::kHandleBreadth) / 2.0;
    }
    return { centre - thickness / 2, startMargin(), thickness, usableLength() };
}

QRectF SliderTrack::handleRect() const
{
    const QRectF groove = grooveRect();
    const double at = pixelOf(m_position);
    const double length = textScaledF(*this, ControlStyle::kHandleLength);
    const double breadth = textScaledF(*this, ControlStyle::kHandleBreadth);
    if (m_orientation == Qt::Horizontal)
        return { at - length / 2, groove.center().y() - breadth / 2, length, breadth };
    return { groove.center().x() - breadth / 2, at - length / 2, breadth, length };
}

QSize SliderTrack::sizeHint() const
{
    const int breadth = textScaled(*this, ControlStyle::kHandleBreadth);
    if (m_orientation == Qt::Horizontal)
        return { textScaled(*this, kLength), breadth + textScaled(*this, kBreadthMargin) };
    const QRectF groove = grooveRect();
    // Room right of the handle: a gap and a long tick with major marks, otherwise a narrow edge.
    const int scaleSide = textScaled(*this, m_scale.major > 0 ? kTickMajor + kTickGap : 2);
    return { static_cast<int>(groove.center().x() + breadth / 2.0) + scaleSide,
        textScaled(*this, kLength) };
}

QSize SliderTrack::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const int length = textScaled(*this, kMinimumLength);
    return m_orientation == Qt::Horizontal ? QSize(length, hint.height())
                                           : QSize(hint.width(), length);
}

void SliderTrack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool disabled = InputDisabler::covers(this);
    const QRectF groove = grooveRect();
    painter.fillRect(groove, ControlStyle::kGroove);

    QRectF filled = groove;
    // The fill ends at the handle's centre. On a vertical track the minimum is at the bottom, so
    // filling from it moves the top edge.
    const double at = pixelOf(m_position);
    const bool fromMinimum = m_fill == Fill::FromMinimum;
    if (m_orientation == Qt::Horizontal) {
        if (fromMinimum)
            filled.setRight(at);
        else
            filled.setLeft(at);
    } else if (fromMinimum) {
        filled.setTop(at);
    } else {
        filled.setBottom(at);
    }
    const QColor fill = disabled || m_muted ? ControlStyle::kDisabledGrey : m_accent;
    painter.fillRect(filled, fill);

    if (m_scale.major > 0 || !m_scale.labels.isEmpty())
        paintScale(painter);

    if (!disabled) {
        // The outline keeps the handle visible on a light page too.
        painter.setPen(QPen(ControlStyle::kHandleOutline, 1));
        painter.setBrush(m_muted ? ControlStyle::kHandleOff : ControlStyle::kHandle);
        painter.drawRoundedRect(handleRect().adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
}

void SliderTrack::paintScale(QPainter &painter) const
{
    const QRectF groove = grooveRect();
    const double halfHandle = textScaledF(*this, ControlStyle::kHandleBreadth) / 2.0;
    const double tickGap = textScaledF(*this, kTickGap);
    const double left = groove.center().x() - halfHandle - tickGap;
    const double right = groove.center().x() + halfHandle + tickGap;
    const QColor colour
        = InputDisabler::covers(this) ? ControlStyle::kDisabledGrey : ControlStyle::kScale;
    if (m_scale.minor > 0) {
        for (int p = m_minimum; p <= m_maximum; p += m_scale.minor) {
            // Long marks are picked from the minor ones, so `major` should be a multiple of
            // `minor`: with 5 and 10, every second mark is long.
            const bool major = m_scale.major > 0 && (p - m_minimum) % m_scale.major == 0;
            const double size = textScaledF(*this, major ? kTickMajor : kTickMinor);
            const double y = std::round(pixelOf(p)) - 0.5;
            painter.fillRect(QRectF(left - size, y, size, 1), colour);
            painter.fillRect(QRectF(right, y, size, 1), colour);
        }
    }
    if (m_scale.labels.isEmpty())
        return;
    painter.setPen(colour);
    const int last = static_cast<int>(m_scale.labels.size()) - 1;
    const QFontMetrics metrics = fontMetrics();
    for (int i = 0; i <= last; ++i) {
        // A single label stands at the minimum, avoiding a division by zero. Three labels over 0
        // to 100 stand at 0, 50 and 100.
        const double position = last == 0
            ? m_minimum
            : m_minimum + static_cast<double>(m_maximum - m_minimum) * i / last;
        const double y = pixelOf(position);
        const QRectF box(0, y - metrics.height() / 2.0,
            left - textScaledF(*this, kTickMajor + kLabelGap), metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, m_scale.labels.at(i));
    }
}

void SliderTrack::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    const double handleAt = pixelOf(m_position);
    if (handleRect().contains(point)) {
        m_dragging = true;
        // Remembers where the handle was gripped, so it does not jump under the pointer: gripped 3
        // pixels past its centre, a pointer at 60 puts the centre at 57.
        m_grabOffset = along(point) - handleAt;
        return;
    }
    if (m_clickMode == ClickMode::StepTowardsPointer) {
        // Past the handle means towards the maximum: to the right, or upwards on a vertical track.
        const bool past
            = m_orientation == Qt::Horizontal ? along(point) > handleAt : along(point) < handleAt;
        // No drag begins here, so the following move and release do nothing.
        Q_EMIT stepRequested(past ? 1 : -1);
        return;
    }
    m_dragging = true;
    m_grabOffset = 0;
    dragTo(along(point));
}

void SliderTrack::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        dragTo(along(event->position()) - m_grabOffset);
}

void SliderTrack::mouseReleaseEvent(QMouseEvent *event)
{
    // The release point counts too, so this must run before the drag flag is cleared.
    if (m_dragging)
        dragTo(along(event->position()) - m_grabOffset);
    m_dragging = false;
}

void SliderTrack::dragTo(double pixel)
{
    const int position = positionAt(pixel);
    if (position == m_position)
        return;
    // Stored before the signal, so an owner that answers with setPosition() of the same value
    // causes no further change.
    m_position = position;
    update();
    Q_EMIT moved(position);
}

} // namespace ui
