/*
 * Draws two equalizer responses, the requested and the achieved one, over a logarithmic frequency
 * axis and a dB axis. setComparison() stores the data and derives the dB range from it;
 * paintEvent() builds a PlotGeometry from that range, the font and the widget's size, and maps all
 * values through it. Nothing in pixels is kept between paints, so a resize needs no extra
 * handling.
 */
#include "ui/dialogs/roomeqplot.h"

#include "ui/text/text.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// This step spaces the grid lines and also rounds the range. The smallest range is a multiple of
// it, 12 = 2 × 6, so the outer lines fall on the plot's edges and one falls on 0 dB.
constexpr double kGridStepDb = 6.0;
constexpr double kMinRangeDb = 12.0;

// Value ↔ pixel of the plot area.
struct PlotGeometry
{
    QRectF area;
    double rangeDb;

    // Equal frequency ratios take equal widths: kLowHz lies at the left edge, kHighHz at the
    // right, and their geometric mean in the middle. `hz` must be above 0 for the logarithm;
    // values beyond the two limits land outside the area.
    [[nodiscard]] double x(double hz) const
    {
        const double span
            = std::log10(model::RoomEqResponse::kHighHz / model::RoomEqResponse::kLowHz);
        return area.left() + area.width() * std::log10(hz / model::RoomEqResponse::kLowHz) / span;
    }
    // Pixels grow downwards, so the highest level is at the top. With a range of 12, +6 dB gives
    // (12 − 6) / 24, a quarter of the way down, and 0 dB gives the middle. Levels beyond the range
    // are drawn on the edge.
    [[nodiscard]] double y(double db) const
    {
        const double clamped = std::clamp(db, -rangeDb, rangeDb);
        return area.top() + area.height() * (rangeDb - clamped) / (2.0 * rangeDb);
    }
};

// Points are paired up to the end of the shorter list; empty lists give an empty path.
QPainterPath curve(const PlotGeometry &geometry, const std::vector<double> &frequencies,
    const std::vector<double> &values)
{
    QPainterPath path;
    for (std::size_t i = 0; i < frequencies.size() && i < values.size(); ++i) {
        const QPointF point(geometry.x(frequencies[i]), geometry.y(values[i]));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// 500 gives "500", 1000 gives "1k" and 20000 gives "20k".
QString hzLabel(double hz)
{
    return hz >= 1000.0 ? QString::number(hz / 1000.0) + u'k' : QString::number(hz);
}

} // namespace

const QColor RoomEqPlot::kRequestedColor(0xf0, 0xf0, 0xf0);
const QColor RoomEqPlot::kAchievedColor(0xff, 0x47, 0x13);

RoomEqPlot::RoomEqPlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("roomeq-plot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void RoomEqPlot::setComparison(model::RoomEqResponse::Comparison comparison)
{
    m_comparison = std::move(comparison);
    double peak = 0.0;
    for (const auto *values : { &m_comparison.requested, &m_comparison.achieved }) {
        for (const double value : *values)
            peak = std::max(peak, std::abs(value));
    }
    // Rounds the peak plus 1 dB up to a whole grid step, so a curve keeps at least 1 dB of room. A
    // peak of 13 gives ceil(14 / 6) × 6 = 18; a peak of 3 gives 6, which the minimum raises to 12.
    m_rangeDb = std::max(kMinRangeDb, std::ceil((peak + 1.0) / kGridStepDb) * kGridStepDb);
    update();
}

void RoomEqPlot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The legend's texts are looked up during painting, so a repaint is enough to show the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        update();
}

void RoomEqPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x1e, 0x1e, 0x1e));
    const QFontMetricsF metrics(font());
    const double margin = metrics.height() * 0.4;
    // Room for a label of a minus sign and two digits, with a margin on both sides.
    const double left = metrics.horizontalAdvance(QStringLiteral("-24")) + 2 * margin;
    const double bottom = metrics.height() + margin;
    // With a font height of 20 the margin is 8 and the bottom strip 28, so a widget 300 high
    // leaves 264 for the plot.
    const PlotGeometry geometry {
        QRectF(left, margin, width() - left - margin, height() - margin - bottom), m_rangeDb
    };

    const QColor grid(0x44, 0x44, 0x44);
    const QColor label(0xa0, 0xa0, 0xa0);
    painter.setPen(label);
    // Runs from the bottom line up; a range of 18 gives seven lines. The small tolerance keeps the
    // top line from being lost to rounding. Since the range is a multiple of the step, db meets
    // 0.0 exactly and that line gets the brighter colour.
    for (double db = -m_rangeDb; db <= m_rangeDb + 1e-9; db += kGridStepDb) {
        const double y = geometry.y(db);
        painter.fillRect(
            QRectF(geometry.area.left(), y, geometry.area.width(), 1.0), db == 0.0 ? label : grid);
        painter.drawText(QRectF(0, y - metrics.height() / 2, left - margin, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(int(db)));
    }
    for (const double hz :
        { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 }) {
        const double x = geometry.x(hz);
        painter.fillRect(QRectF(x, geometry.area.top(), 1.0, geometry.area.height()), grid);
        // Decades only: the labels of a narrow plot would run into each other.
        if (hz != 20.0 && hz != 100.0 && hz != 1000.0 && hz != 10000.0)
            continue;
        const QString text = hzLabel(hz);
        const double w = metrics.horizontalAdvance(text);
        // Centres the label on its line but keeps it inside the widget, where a label near the
        // right edge would otherwise be cut off.
        const double at = std::clamp(x - w / 2, 0.0, width() - w);
        painter.drawText(QRectF(at, geometry.area.bottom() + margin / 2, w, metrics.height()),
            Qt::AlignCenter, text);
    }
    // Without data the empty grid stays visible, with neither marker nor legend.
    if (m_comparison.frequencies.empty())
        return;

    // The place of the largest deviation, under the curves.
    const double worst = geometry.x(m_comparison.maxDeviationHz);
    painter.fillRect(QRectF(worst - 1, geometry.area.top(), 2.0, geometry.area.height()),
        QColor(0xff, 0xd0, 0x40, 0x90));

    // Without this rule a brush would fill the shape enclosed by an open curve; the paths should
    // be plain lines.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kRequestedColor, 2.0, Qt::DashLine));
    painter.drawPath(curve(geometry, m_comparison.frequencies, m_comparison.requested));
    // Drawn second, so the solid line covers the dashed one where the two agree, and dashes show
    // where they differ.
    painter.setPen(QPen(kAchievedColor, 2.0));
    painter.drawPath(curve(geometry, m_comparison.frequencies, m_comparison.achieved));

    // Legend in the top left corner of the plot area.
    double y = geometry.area.top() + margin;
    // The entries repeat the colours and line styles of the curves above and must change along
    // with them.
    for (const auto &[key, colour, style] :
        { std::tuple { u"roomeq.requested", kRequestedColor, Qt::DashLine },
            std::tuple { u"roomeq.achieved", kAchievedColor, Qt::SolidLine } }) {
        const double x = geometry.area.left() + margin;
        painter.setPen(QPen(colour, 2.0, style));
        painter.drawLine(QPointF(x, y + metrics.height() / 2),
            QPointF(x + metrics.height() * 1.5, y + metrics.height() / 2));
        painter.setPen(colour);
        // Drawing text at a point places its baseline there, hence the ascent added to the row's
        // top. At a font height of 20 the sample line is 30 long and the text starts at 40.
        painter.drawText(
            QPointF(x + metrics.height() * 2, y + metrics.ascent()), text::text(QStringView(key)));
        y += metrics.height();
    }
}

} // namespace ui
