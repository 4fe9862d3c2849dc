/*
 * Converts between frequencies or gains and positions on the curve's surface, and turns drag
 * positions into permitted values. layout() must run first: it sets the plot rectangle that the
 * conversions offset by and the per-column tables. The conversions themselves come from EqMath,
 * which works relative to the plot and gets its size and gain range again from apply() before use.
 */
#include "ui/eq/curve/eqcurvegeometry.h"

#include "libeq/eqmath.h"
#include "model/eq/eqband.h"
#include "model/eq/eqtables.h"

#include <algorithm>
#include <cmath>

namespace ui {

EqCurveGeometry::EqCurveGeometry(
    eq::EqMath &math, std::int32_t gainMin, std::int32_t gainMax, const QMarginsF &padding)
    : m_math(math)
    , m_gainMin(gainMin)
    , m_gainMax(gainMax)
    , m_padding(padding)
{ }

void EqCurveGeometry::layout(const QSizeF &surface)
{
    m_surface = QRectF(QPointF(0, 0), surface);
    double top = m_padding.top();
    double bottom = m_padding.bottom();
    // When the plot would be lower than m_low.plotHeight, padding is given up, first at the top
    // down to m_low.top, then at the bottom down to m_low.bottom. With a lack of 25 and 20 to
    // spare at the top, the bottom gives the other 5.
    double lack = m_low.plotHeight - (surface.height() - top - bottom);
    if (lack > 0) {
        const double fromTop = std::clamp(top - m_low.top, 0.0, lack);
        top -= fromTop;
        lack -= fromTop;
        bottom -= std::clamp(bottom - m_low.bottom, 0.0, lack);
    }
    // Negative sizes become 0, which keeps the edges in the order std::clamp requires in
    // clampToPlot.
    m_plot = QRectF(m_padding.left(), top,
        std::max(0.0, surface.width() - m_padding.left() - m_padding.right()),
        std::max(0.0, surface.height() - top - bottom));
    m_laidOut = true;
    apply();
    // One entry per whole pixel column, counted from the plot's left edge: a width of 640.7 gives
    // 640. This follows apply(), since the frequencies depend on the width set there.
    const auto columns = static_cast<std::size_t>(std::max(0.0, std::floor(m_plot.width())));
    m_columnFrequencies.resize(columns);
    m_columnPhis.resize(columns);
    for (std::size_t c = 0; c < columns; ++c)
        m_columnFrequencies[c] = m_math.get_value_from_x(static_cast<double>(c));
    eq::EqMath::columnPhis(m_columnFrequencies, m_columnPhis);
}

// The EqMath object is held by reference and may have been given other dimensions elsewhere, so
// they are set before each conversion.
void EqCurveGeometry::apply() const
{
    m_math.setWH(m_plot.width(), m_plot.height());
    m_math.setGainRange(m_gainMin, m_gainMax);
}

double EqCurveGeometry::xOfFrequency(double hertz) const
{
    apply();
    return m_plot.left() + m_math.get_x_from_value(hertz);
}

double EqCurveGeometry::yOfGain(double gainTenths) const
{
    apply();
    return m_plot.top() + m_math.get_y_from_value(gainTenths);
}

double EqCurveGeometry::frequencyAt(double x) const
{
    apply();
    return m_math.get_value_from_x(x - m_plot.left());
}

double EqCurveGeometry::gainAt(double y) const
{
    apply();
    return m_math.get_value_from_y(y - m_plot.top());
}

QPointF EqCurveGeometry::clampToPlot(const QPointF &point) const
{
    // NaN from a degenerate plot lands on the top-left corner rather than off the surface.
    const double x = std::isnan(point.x()) ? m_plot.left() : point.x();
    const double y = std::isnan(point.y()) ? m_plot.top() : point.y();
    return { std::clamp(x, m_plot.left(), m_plot.right()),
        std::clamp(y, m_plot.top(), m_plot.bottom()) };
}

QPointF EqCurveGeometry::bandCenter(const model::EqBand &band) const
{
    // Frequency goes in as hertz but gain stays in tenths, the units the two conversions take.
    return clampToPlot({ xOfFrequency(band.frequency / 10.0), yOfGain(band.gain) });
}

QPointF EqCurveGeometry::filterCenter(std::int32_t frequency) const
{
    return clampToPlot({ xOfFrequency(frequency / 10.0), zeroGainY() });
}

// Compares squares, edge included: an offset of 6, 8 hits a radius of 10. A radius of 0 hits
// nothing, not even its own centre.
bool EqCurveGeometry::hitsCircle(const QPointF &center, double radius, const QPointF &point)
{
    const QPointF d = point - center;
    return radius > 0 && d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

std::int32_t EqCurveGeometry::draggedFrequency(double x, std::int32_t min, std::int32_t max) const
{
    const double tenths = frequencyAt(x) * 10.0;
    // The table's "smallest entry not below" rule on a fractional value: any fraction rounds up.
    // Values past the table's ends need no more precision than its end codes give.
    const double bounded = std::isnan(tenths) ? 0.0 : std::clamp(tenths, 0.0, 1e7);
    // 1000.2 becomes 1001, so a table entry of 1000 is not picked for a value above it.
    const auto whole = static_cast<std::int32_t>(std::ceil(bounded));
    const std::int32_t snapped = model::frequencyFromCode(model::codeFromFrequency(whole));
    // The handle's limits are applied last and win over the table.
    return std::clamp(snapped, min, max);
}

std::int32_t EqCurveGeometry::draggedGain(double y, std::int32_t min, std::int32_t max) const
{
    const double gain = gainAt(y);
    // Limiting before rounding keeps the result within whole-number limits: 34.6 gives 35, or 30
    // where the maximum is 30.
    const double bounded = std::isnan(gain) ? 0.0 : std::clamp(gain, double(min), double(max));
    return static_cast<std::int32_t>(std::lround(bounded));
}

// k counts sixths of the range down from the maximum: with limits of 120 and -120, k = 1 gives +8,
// 3 gives 0 and 6 gives -12.
QString EqCurveGeometry::gainLabel(int k) const
{
    const double value = (m_gainMax - k * (m_gainMax - m_gainMin) / 6.0) / 10.0;
    const QString number = QString::number(value, 'g', 6);
    return value > 0 ? QStringLiteral("+") + number : number;
}

// Trailing zeros are dropped: 999 gives 999Hz, 1000 gives 1KHz and 12500 gives 12.5KHz.
QString EqCurveGeometry::frequencyLabel(int hertz)
{
    if (hertz < 1000)
        return QString::number(hertz) + QStringLiteral("Hz");
    return QString::number(hertz / 1000.0, 'g', 6) + QStringLiteral("KHz");
}

} // namespace ui
