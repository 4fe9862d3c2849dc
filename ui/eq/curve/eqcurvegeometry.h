#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace eq {
class EqMath;
}
namespace model {
class EqBand;
class EqService;
} // namespace model

namespace ui {

// Value <-> pixel conversions and hit tests of one curve view, in the view's own coordinates.
// The response library keeps a single plot size and gain range for the whole program, so every
// conversion first puts this view's back (apply()); several views of different sizes then never
// draw or drag with each other's scale. UI thread only.
class EqCurveGeometry
{
public:
    // The grid's vertical lines, in hertz, and which of them carry a label.
    static constexpr std::array<int, 29> kGridFrequencies = {
        10,
        20,
        30,
        40,
        50,
        60,
        70,
        80,
        90,
        100,
        200,
        300,
        400,
        500,
        600,
        700,
        800,
        900,
        1000,
        2000,
        3000,
        4000,
        5000,
        6000,
        7000,
        8000,
        9000,
        10000,
        20000,
    };
    static constexpr std::array<int, 5> kLabelledGridLines = { 1, 9, 18, 27, 28 };

    EqCurveGeometry(
        eq::EqMath &math, std::int32_t gainMin, std::int32_t gainMax, const QMarginsF &padding);

    // The room kept around the plot for the labels; takes effect at the next layout().
    void setPadding(const QMarginsF &padding) { m_padding = padding; }
    [[nodiscard]] QMarginsF padding() const { return m_padding; }
    // How far a low surface may take from the padding above and below the plot: while the plot
    // would be lower than `plotHeight`, the top padding gives way down to `top`, then the
    // bottom one down to `bottom`. Takes effect at the next layout().
    struct LowSurface
    {
        double plotHeight = 0;
        double top = 0;
        double bottom = 0;
    };
    void setLowSurface(const LowSurface &low) { m_low = low; }
    [[nodiscard]] const LowSurface &lowSurface() const { return m_low; }
    // Lays out a drawing surface of the given size: the plot is the surface less the padding,
    // less on a low surface.
    void layout(const QSizeF &surface);
    // Puts this view's plot size and gain range into the response library.
    void apply() const;

    [[nodiscard]] bool isLaidOut() const { return m_laidOut; }
    [[nodiscard]] QRectF surface() const { return m_surface; }
    [[nodiscard]] QRectF plot() const { return m_plot; }
    [[nodiscard]] std::int32_t gainMin() const { return m_gainMin; }
    [[nodiscard]] std::int32_t gainMax() const { return m_gainMax; }

    // Positions in view coordinates. Frequencies in hertz, gains in tenths of a decibel.
    [[nodiscard]] double xOfFrequency(double hertz) const;
    [[nodiscard]] double yOfGain(double gainTenths) const;
    [[nodiscard]] double frequencyAt(double x) const;
    [[nodiscard]] double gainAt(double y) const;
    [[nodiscard]] double zeroGainY() const { return yOfGain(0); }

    [[nodiscard]] QPointF clampToPlot(const QPointF &point) const;
    // Where a band's handle and a filter's handle (on the 0 dB line) are drawn.
    [[nodiscard]] QPointF bandCenter(const model::EqBand &band) const;
    [[nodiscard]] QPointF filterCenter(std::int32_t frequency) const;

    static bool hitsCircle(const QPointF &center, double radius, const QPointF &point);

    // A band dragged to a point: the frequency snapped up to the table and clamped to the band's
    // limits, the gain clamped and rounded to whole tenths.
    [[nodiscard]] std::int32_t draggedFrequency(double x, std::int32_t min, std::int32_t max) const;
    [[nodiscard]] std::int32_t draggedGain(double y, std::int32_t min, std::int32_t max) const;

    // One frequency (hertz) per pixel column of the plot and its response term, recomputed on
    // layout only.
    [[nodiscard]] const std::vector<double> &columnFrequencies() const
    {
        return m_columnFrequencies;
    }
    [[nodiscard]] const std::vector<double> &columnPhis() const { return m_columnPhis; }

    // "+12", "+6", "0", … "-24" for k = 0 … 6 from the top.
    [[nodiscard]] QString gainLabel(int k) const;
    // "20Hz", "100Hz", "1KHz", "10KHz", "20KHz".
    static QString frequencyLabel(int hertz);

private:
    eq::EqMath &m_math;
    std::int32_t m_gainMin;
    std::int32_t m_gainMax;
    QMarginsF m_padding;
    LowSurface m_low;
    bool m_laidOut = false;
    QRectF m_surface;
    QRectF m_plot;
    std::vector<double> m_columnFrequencies;
    std::vector<double> m_columnPhis;
};

} // namespace ui
