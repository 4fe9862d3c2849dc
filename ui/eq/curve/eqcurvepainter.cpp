#include "ui/eq/curve/eqcurvepainter.h"

#include "libeq/eqmath.h"
#include "model/eq/eqservice.h"
#include "ui/base/contrast.h"
#include "ui/eq/curve/bandedfill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ui {

namespace {

// Curves can fall to minus infinity (a closed low-pass); keep their points near the surface so
// the rasteriser never meets huge coordinates. Painting is clipped to the plot anyway.
// Written without branches (y != y is the NaN test) so that the loop over the columns is
// vectorised; the same values as std::clamp.
inline double boundedY(double y, double top, double bottom, double nanY)
{
    return y != y ? nanY : std::min(std::max(y, top), bottom);
}

// Fills the closed outline of a curve: from the 0 dB line at the plot's left edge, through one
// point per pixel column, back to the 0 dB line at the right edge. A point that lies within a
// twentieth of a pixel of the straight line between the points kept around it is left out, so
// the long flat stretches of a band's response cost one segment instead of hundreds; what is
// drawn does not change. `reciprocals[k]` is 1 / k for every column distance k: a division per
// column and bound was the larger part of the work. `ys` is scratch for the columns' heights.
template<typename YAt>
void buildOutline(QPolygonF &outline, std::vector<double> &ys, std::size_t columns,
    const QRectF &plot, double zero, const QRectF &surface, const std::vector<double> &reciprocals,
    YAt yAt)
{
    constexpr double kTolerance = 0.05;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    ys.resize(columns);
    const double top = surface.top() - 10.0;
    const double bottom = surface.bottom() + 10.0;
    const double nanY = surface.bottom();
    double *column = ys.data();
    for (std::size_t c = 0; c < columns; ++c)
        column[c] = boundedY(yAt(c), top, bottom, nanY);
    outline.resize(static_cast<qsizetype>(columns) + 3);
    qsizetype n = 0;
    outline[n++] = QPointF(plot.left(), zero);
    if (columns > 0) {
        std::size_t anchorColumn = 0;
        double anchorY = ys[0];
        outline[n++] = QPointF(plot.left(), anchorY);
        double previousY = anchorY;
        double lo = -kInfinity;
        double hi = kInfinity;
        for (std::size_t c = 1; c < columns; ++c) {
            const double y = ys[c];
            if (y == anchorY && lo <= 0.0 && hi >= 0.0) {
                // A run level with the anchor: its slope 0 stays within the bounds, which only
                // narrow, and as 1 / k falls with the distance the run's last column narrows them
                // most. So the run keeps no point and leaves the bounds its last column gives.
                std::size_t last = c;
                while (last + 1 < columns && ys[last + 1] == anchorY)
                    ++last;
                const double perColumn = reciprocals[last - anchorColumn];
                lo = std::max(lo, (y - kTolerance - anchorY) * perColumn);
                hi = std::min(hi, (y + kTolerance - anchorY) * perColumn);
                previousY = y;
                c = last;
                continue;
            }
            double perColumn = reciprocals[c - anchorColumn];
            const double slope = (y - anchorY) * perColumn;
            if (slope < lo || slope > hi) {
                // The chord to this point would miss a point left out: keep the one before.
                anchorColumn = c - 1;
                anchorY = previousY;
                outline[n++] = QPointF(plot.left() + static_cast<double>(anchorColumn), anchorY);
                lo = -kInfinity;
                hi = kInfinity;
                perColumn = 1.0;
            }
            lo = std::max(lo, (y - kTolerance - anchorY) * perColumn);
            hi = std::min(hi, (y + kTolerance - anchorY) * perColumn);
            previousY = y;
        }
        if (columns > 1)
            outline[n++] = QPointF(plot.left() + static_cast<double>(columns - 1), previousY);
    }
    outline[n++] = QPointF(plot.right(), zero);
    outline.resize(n);
}

// A label in the style's text colour over the dark veil of the style, a pixel beyond the text
// on each side and on whole pixels (an opaque-edged fill of a few rows, no antialiasing): white
// alone stands out too little from the orange stripes.
void drawOnBacking(EqTextCache &texts, QPainter &painter, const EqCurveStyle &style, int slot,
    const QString &text, const QPointF &anchor, EqTextCache::Align align)
{
    const QRectF bounds = texts.bounds(slot, text, anchor, align);
    if (!bounds.isEmpty())
        painter.fillRect(bounds.adjusted(-1, 0, 1, 0).toAlignedRect(), style.labelBacking);
    painter.setPen(style.text);
    texts.draw(painter, slot, text, anchor, align);
}

// The banner's large letters over their shadow, two pixels down and to the right.
void drawShadowed(EqTextCache &texts, QPainter &painter, const EqCurveStyle &style, int slot,
    const QString &text, const QPointF &anchor, EqTextCache::Align align)
{
    painter.setPen(style.textShadow);
    texts.draw(painter, slot, text, anchor + QPointF(2.0, 2.0), align);
    painter.setPen(style.text);
    texts.draw(painter, slot, text, anchor, align);
}

} // namespace

EqCurvePainter::EqCurvePainter(
    const EqCurveGeometry &geometry, const EqCurveStyle &style, const model::EqService &eqService)
    : m_geometry(geometry)
    , m_style(style)
    , m_eqService(eqService)
{ }

void EqCurvePainter::prepareTexts() const
{
    const std::array<const QFont *, 4> fonts
        = { &m_style.gridFont, &m_style.labelFont, &m_style.hintFont, &m_style.bypassFont };
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (!m_textsReady || m_textFonts[i] != *fonts[i]) {
            m_textFonts[i] = *fonts[i];
            m_texts.setFont(static_cast<int>(i), *fonts[i]);
        }
    }
    m_textsReady = true;
}

void EqCurvePainter::updateCurves(EqCurveScene &scene) const
{
    // Qt's drawing may have left AVX state behind; see EqMath::clearUpperVectorState().
    eq::EqMath::clearUpperVectorState();
    for (EqCurveScene::Curve &curve : scene.curves) {
        if (curve.state->isFilter())
            updateFilterCurve(curve);
        else
            updateBandCurve(curve);
    }
    updateSumCurve(scene);
}

void EqCurvePainter::updateBandCurve(EqCurveScene::Curve &curve) const
{
    const auto &state = static_cast<const BandHandleState &>(*curve.state);
    const model::EqBand &band = *state.info;
    const std::vector<double> &phis = m_geometry.columnPhis();
    const EqCurveScene::CurveInputs inputs { band.type, band.frequency, band.gain,
        m_eqService.getQValue(band), 0, false, m_geometry.plot() };
    if (curve.computedFrom == inputs && curve.state->gainList.size() == phis.size())
        return;
    curve.computedFrom = inputs;
    curve.state->gainList.resize(phis.size());
    eq::EqMath::gainValues(phis, band.frequency / 10.0, band.gain / 10.0,
        m_eqService.getQValue(band) / 100.0, band.type, curve.state->gainList);
    fillOutline(curve.outline, curve.state->gainList);
}

void EqCurvePainter::updateFilterCurve(EqCurveScene::Curve &curve) const
{
    const auto &state = static_cast<const FilterHandleState &>(*curve.state);
    const std::vector<double> &phis = m_geometry.columnPhis();
    const EqCurveScene::CurveInputs inputs { static_cast<int>(state.type), state.frequency, 0, 0,
        state.slope, state.isSub, m_geometry.plot() };
    if (curve.computedFrom == inputs && curve.state->gainList.size() == phis.size())
        return;
    curve.computedFrom = inputs;
    std::vector<std::int32_t> &gains = curve.state->gainList;
    gains.assign(phis.size(), 0);
    const double hertz = state.frequency / 10.0 <= 10.0 ? 0.0 : state.frequency / 10.0;
    if (state.type == FilterKind::High) {
        eq::EqMath::highGainValues(phis, hertz, state.isSub, state.slope, gains);
    } else if (state.frequency < 202000) {
        // An open low-pass (20.2 kHz and above) is drawn flat.
        eq::EqMath::lowGainValues(phis, hertz, state.isSub, state.slope, gains);
    }
    fillOutline(curve.outline, gains);
}

void EqCurvePainter::updateSumCurve(EqCurveScene &scene) const
{
    const std::size_t columns = m_geometry.columnPhis().size();
    scene.sumColumns.assign(columns, 0);
    for (const HandleState *state : scene.states) {
        if (state->isDisabled() || state->gainList.size() != columns)
            continue;
        for (std::size_t c = 0; c < columns; ++c)
            scene.sumColumns[c] += state->gainList[c];
    }
    const double y0 = m_geometry.yOfGain(0.0);
    const double yPerHundredth = (m_geometry.yOfGain(1.0) - y0) / 10.0;
    const std::vector<std::int64_t> &sums = scene.sumColumns;
    QPolygonF &outline = scene.sumOutline;
    buildOutline(outline, m_columnYs, columns, m_geometry.plot(), m_geometry.zeroGainY(),
        m_geometry.surface(), columnReciprocals(columns),
        [&](std::size_t c) { return y0 + yPerHundredth * static_cast<double>(sums[c]); });
}

void EqCurvePainter::fillRibbon(QPolygonF &ribbon, const QPolygonF &outline, double width)
{
    // A wide stroke through Qt's stroker costs more than all the thin curves together; the same
    // line as a polygon offset half the width each side along the normal fills in a fraction of
    // that. Only the curve itself (not the closing points on the 0 dB line) is stroked.
    const qsizetype n = outline.size() - 2;
    ribbon.resize(n > 1 ? 2 * n : 0);
    if (n <= 1)
        return;
    const double half = width / 2.0;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &before = outline[1 + std::max<qsizetype>(0, i - 1)];
        const QPointF &after = outline[1 + std::min<qsizetype>(n - 1, i + 1)];
        const QPointF t = after - before;
        const double length = std::hypot(t.x(), t.y());
        const QPointF normal
            = length > 0 ? QPointF(-t.y() / length, t.x() / length) : QPointF(0, 1);
        const QPointF &p = outline[1 + i];
        ribbon[i] = p + normal * half;
        ribbon[2 * n - 1 - i] = p - normal * half;
    }
}

void EqCurvePainter::fillOutline(QPolygonF &outline, const std::vector<std::int32_t> &gains) const
{
    // The gain axis is linear: two library calls give the whole mapping for every column.
    const double y0 = m_geometry.yOfGain(0.0);
    const double yPerHundredth = (m_geometry.yOfGain(1.0) - y0) / 10.0;
    buildOutline(outline, m_columnYs, gains.size(), m_geometry.plot(), m_geometry.zeroGainY(),
        m_geometry.surface(), columnReciprocals(gains.size()),
        [&](std::size_t c) { return y0 + yPerHundredth * gains[c]; });
}

const std::vector<double> &EqCurvePainter::columnReciprocals(std::size_t columns) const
{
    if (m_reciprocals.size() < columns) {
        m_reciprocals.resize(columns);
        m_reciprocals[0] = 0;
        for (std::size_t k = 1; k < columns; ++k)
            m_reciprocals[k] = 1.0 / static_cast<double>(k);
    }
    return m_reciprocals;
}

void EqCurvePainter::paintBackground(QPainter &painter, const QRectF &area) const
{
    const QRectF surface = m_geometry.surface();
    const double w = surface.width();
    const QPaintDevice *device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    // Stripe edges on whole device pixels: plain memory fills, no antialiased seams.
    auto snap = [ratio](double v) { return std::round(v * ratio) / ratio; };
    const double stops[] = { 0.0, 0.3, 0.6, 0.9, 1.0 };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 4; ++i) {
        const double left = snap(surface.left() + w * stops[i]);
        const double right = snap(surface.left() + w * stops[i + 1]);
        const QRectF stripe(left, surface.top(), right - left, surface.height());
        const QRectF part = stripe.intersected(area);
        if (!part.isEmpty())
            painter.fillRect(part, i % 2 == 0 ? m_style.stripeA : m_style.stripeB);
    }
    painter.restore();
}

void EqCurvePainter::paintCurve(QPainter &painter, const QPolygonF &outline, const QColor &stroke,
    double width, const QColor &fill) const
{
    if (outline.size() < 3)
        return;
    // A fill's edge lies under its stroke, so it needs no antialiasing of its own; and a
    // cosmetic pen of the same device width takes the rasteriser's fast path instead of
    // stroking a 1600-point outline into a path. Together they more than halve a frame.
    if (fill.alpha() > 0)
        fillInBands(painter, outline, fill, m_geometry.plot());
    painter.setBrush(Qt::NoBrush);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPen pen(stroke, width * ratio);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolyline(outline.constData() + 1, static_cast<int>(outline.size() - 2));
}

void EqCurvePainter::paintFrame(
    QPainter &painter, EqCurveScene &scene, double now, bool bypassed) const
{
    const QRectF surface = m_geometry.surface();
    const QRectF plot = m_geometry.plot();
    prepareTexts();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintBackground(painter, surface);

    updateCurves(scene);
    painter.save();
    painter.setClipRect(plot);
    for (const EqCurveScene::Curve &curve : scene.curves) {
        const QColor color = EqCurveStyle::handleColor(curve.state->id);
        paintCurve(painter, curve.outline, color, m_style.curveLineWidth,
            EqCurveStyle::withOpacity(color, curve.fade.opacity(now)));
    }
    const QColor sumFill = EqCurveStyle::withOpacity(m_style.sumFill, scene.sumFade.opacity(now));
    if (sumFill.alpha() > 0 && scene.sumOutline.size() > 2)
        fillInBands(painter, scene.sumOutline, sumFill, plot);
    paintSumStroke(painter, scene);
    painter.restore();

    // The thick sum stroke ends at the plot's right edge; show the background there again.
    paintBackground(painter, QRectF(plot.right() - 2, surface.top(), 3, surface.height()));
    paintGrid(painter);
    // The active handle is drawn last, over any it shares a spot with: the one a press takes.
    EqCurveScene::Handle *active = nullptr;
    for (EqCurveScene::Handle &handle : scene.handles) {
        if (handle.active && !active)
            active = &handle;
        else
            paintHandle(painter, handle, now);
    }
    if (active)
        paintHandle(painter, *active, now);

    if (bypassed) {
        drawShadowed(m_texts, painter, m_style, BannerText, QStringLiteral("EQ BYPASS"),
            QPointF(surface.center().x(), surface.height() / 2.0), EqTextCache::Align::Centre);
    }
}

void EqCurvePainter::paintSumStroke(QPainter &painter, const EqCurveScene &scene) const
{
    const QPolygonF &outline = scene.sumOutline;
    if (outline.size() < 4)
        return;
    const QPaintDevice *device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    if (m_style.sumLineWidth == 2.0 && ratio == 1.0) {
        // At one device pixel per pixel, four one-pixel lines half a pixel apart draw the same
        // 2 px square-nibbed line through the rasteriser's fast thin-line path, in a quarter of
        // the time of the ribbon.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_style.sumStroke, 1.0));
        const QPointF *points = outline.constData() + 1;
        const int count = static_cast<int>(outline.size() - 2);
        for (const QPointF offset :
            { QPointF(-0.5, -0.5), QPointF(0.5, -0.5), QPointF(-0.5, 0.5), QPointF(0.5, 0.5) }) {
            painter.translate(offset);
            painter.drawPolyline(points, count);
            painter.translate(-offset);
        }
        return;
    }
    fillRibbon(m_sumRibbon, outline, m_style.sumLineWidth);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style.sumStroke);
    painter.drawPolygon(m_sumRibbon, Qt::WindingFill);
}

void EqCurvePainter::paintGrid(QPainter &painter) const
{
    const QRectF surface = m_geometry.surface();
    const QRectF plot = m_geometry.plot();

    // Grid lines cover whole device pixels, without antialiasing: crisp at any pixel ratio. A
    // line thinner than one device pixel keeps its weight through its alpha.
    const QPaintDevice *device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    const double deviceWidth = m_style.gridLineWidth * ratio;
    QColor lineColor = m_style.gridLine;
    if (deviceWidth < 1.0)
        lineColor.setAlphaF(static_cast<float>(lineColor.alphaF() * deviceWidth));
    const double devicePixels = std::max(1.0, std::round(deviceWidth));
    const double thickness = devicePixels / ratio;
    // The first device pixel of a line centred on `v`.
    auto lineStart = [ratio, devicePixels](double v) {
        return (std::floor(v * ratio) - std::floor((devicePixels - 1.0) / 2.0)) / ratio;
    };

    // Qt blends a long list of short spans (a pen draws one per pixel) on a worker thread while
    // the painting thread waits, which made the grid cost more than the rest of the frame. So a
    // horizontal line is filled as a rectangle, one span per device row, and a vertical line is
    // blended as a one-pixel-wide image: a plain loop down the column.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int k = 0; k <= 6; ++k) {
        const double top = lineStart(plot.top() + k * plot.height() / 6.0);
        painter.fillRect(
            QRectF(plot.left(), top, surface.right() - plot.left(), thickness), lineColor);
    }
    const auto &frequencies = EqCurveGeometry::kGridFrequencies;
    std::array<double, EqCurveGeometry::kGridFrequencies.size()> xs {};
    const QImage &strip = verticalGridStrip(lineColor, devicePixels, surface.height(), ratio);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        xs[i] = m_geometry.xOfFrequency(frequencies[i]);
        painter.drawImage(QPointF(lineStart(xs[i]), surface.top()), strip);
    }
    painter.restore();

    // The labels' offsets are drawn for 12 px text and follow the grid font. A low plot (a small
    // window) shows every second, third or sixth gain label rather than letting them overlap.
    const int gridPixels = m_style.gridFont.pixelSize();
    const double textScale = gridPixels > 0 ? gridPixels / 12.0 : 1.0;
    const double lineHeight = QFontMetricsF(m_style.gridFont).height();
    int step = 1;
    for (const int candidate : { 1, 2, 3, 6 }) {
        step = candidate;
        if (candidate * plot.height() / 6.0 >= lineHeight)
            break;
    }
    for (int k = 0; k <= 6; k += step) {
        const double y = plot.top() + k * plot.height() / 6.0;
        drawOnBacking(m_texts, painter, m_style, GridText, m_geometry.gainLabel(k),
            QPointF(plot.left() - 10 * textScale, y + 5 * textScale), EqTextCache::Align::Right);
    }
    // A narrow plot leaves out a frequency label that would run into the one before; the
    // range's top (20KHz) stays and its neighbour gives way.
    struct FrequencyLabel
    {
        QString text;
        double centre;
        double halfWidth;
        bool shown;
    };
    std::vector<FrequencyLabel> labels;
    const QFontMetricsF gridMetrics(m_style.gridFont);
    const double labelGap = 4 * textScale;
    for (int i : EqCurveGeometry::kLabelledGridLines) {
        const auto at = static_cast<std::size_t>(i);
        QString label = EqCurveGeometry::frequencyLabel(frequencies[at]);
        const double half = gridMetrics.horizontalAdvance(label) / 2.0;
        labels.push_back({ std::move(label), xs[at] - 5 * textScale, half, true });
    }
    const auto apart = [labelGap](const FrequencyLabel &left, const FrequencyLabel &right) {
        return left.centre + left.halfWidth + labelGap <= right.centre - right.halfWidth;
    };
    const FrequencyLabel *previous = nullptr;
    for (FrequencyLabel &label : labels) {
        label.shown = !previous || apart(*previous, label);
        if (label.shown)
            previous = &label;
    }
    if (labels.size() > 1 && !labels.back().shown) {
        labels.back().shown = true;
        for (auto it = labels.rbegin() + 1; it != labels.rend(); ++it) {
            if (it->shown && !apart(*it, labels.back()))
                it->shown = false;
            else if (it->shown)
                break;
        }
    }
    for (const FrequencyLabel &label : labels) {
        if (!label.shown)
            continue;
        drawOnBacking(m_texts, painter, m_style, GridText, label.text,
            QPointF(label.centre, surface.bottom() - 5 * textScale), EqTextCache::Align::Centre);
    }
}

const QImage &EqCurvePainter::verticalGridStrip(
    const QColor &color, double deviceWidth, double height, double ratio) const
{
    const QSize size(static_cast<int>(deviceWidth), static_cast<int>(std::ceil(height * ratio)));
    if (m_gridStrip.size() != size || m_gridStripColor != color
        || m_gridStrip.devicePixelRatio() != ratio) {
        m_gridStrip = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_gridStrip.fill(color);
        m_gridStrip.setDevicePixelRatio(ratio);
        m_gridStripColor = color;
    }
    return m_gridStrip;
}

void EqCurvePainter::paintHandle(QPainter &painter, EqCurveScene::Handle &handle, double now) const
{
    const HandleState &state = *handle.state;
    QPointF center;
    if (state.isFilter()) {
        center = m_geometry.filterCenter(static_cast<const FilterHandleState &>(state).frequency);
    } else {
        center = m_geometry.bandCenter(*static_cast<const BandHandleState &>(state).info);
    }
    if (state.isDisabled() || state.isAutoEq) {
        handle.drawnCenter = center;
        handle.drawnRadius = m_style.disabledRadius;
        paintDisc(painter, center, m_style.disabledRadius, m_style.disabledHandle);
        return;
    }
    const double radius = handle.active
        ? activeHandleRadius(now - handle.activeSince) * m_style.scale
        : m_style.inactiveRadius;
    handle.drawnCenter = center;
    handle.drawnRadius = radius;
    const QColor color = EqCurveStyle::handleColor(state.id);
    paintDisc(painter, center, radius, color);
    // White numbers on the light handles (the yellow of band 3, the cyan of band 12) could
    // hardly be read: the number takes whichever of black and white stands out more.
    painter.setPen(readableTextOn(color));
    m_texts.draw(painter, LabelText, state.text,
        QPointF(center.x(), center.y() + 5 * m_style.scale), EqTextCache::Align::Centre);
    if (handle.active && !state.isFilter())
        paintHints(painter, *static_cast<const BandHandleState &>(state).info, center);
}

void EqCurvePainter::paintDisc(
    QPainter &painter, const QPointF &center, double radius, const QColor &color) const
{
    // An antialiased disc costs a path, its flattening and a rasterisation; drawn once into an
    // image of its own at the same place within its pixel, then copied on, it gives the same
    // pixels: the rasteriser's coverage depends on that place only, and an opaque colour
    // blended onto nothing and then onto the frame gives what it gives blended onto the frame.
    // So only a plain translation to the device, an opaque colour and source-over qualify.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || color.alpha() != 255 || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || !painter.testRenderHint(QPainter::Antialiasing) || painter.hasClipping()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(center, radius, radius);
        return;
    }
    const QPointF at = device.map(center);
    const double margin = std::ceil(radius) + 2.0;
    const QPointF corner(std::floor(at.x()) - margin, std::floor(at.y()) - margin);
    const QPointF within = center - (corner - QPointF(device.dx(), device.dy()));
    const QRgb rgb = color.rgba();
    auto found = std::find_if(m_discs.begin(), m_discs.end(), [&](const Disc &disc) {
        return disc.rgb == rgb && disc.radius == radius && disc.within == within;
    });
    if (found == m_discs.end()) {
        // The active handle's radius changes with every frame; the others stay.
        if (m_discs.size() >= kMaxDiscs)
            m_discs.clear();
        const int side = static_cast<int>(2.0 * margin) + 1;
        Disc disc { rgb, radius, within, QImage(side, side, QImage::Format_ARGB32_Premultiplied) };
        disc.image.fill(Qt::transparent);
        QPainter onto(&disc.image);
        onto.setRenderHint(QPainter::Antialiasing, true);
        onto.setPen(Qt::NoPen);
        onto.setBrush(color);
        onto.drawEllipse(within, radius, radius);
        onto.end();
        m_discs.push_back(std::move(disc));
        found = m_discs.end() - 1;
    }
    painter.drawImage(corner - QPointF(device.dx(), device.dy()), found->image);
}

void EqCurvePainter::paintHints(
    QPainter &painter, const model::EqBand &band, const QPointF &center) const
{
    const QRectF plot = m_geometry.plot();
    const double k = m_style.scale;
    const double x = plot.right() - center.x() < 80 * k ? center.x() - 80 * k : center.x() + 10 * k;
    const auto left = EqTextCache::Align::Left;
    drawOnBacking(m_texts, painter, m_style, HintText,
        QString::number(band.frequency / 10.0, 'f', 1) + QStringLiteral(" Hz"),
        QPointF(x, center.y() + 15 * k), left);
    drawOnBacking(m_texts, painter, m_style, HintText,
        QString::number(band.gain / 10.0, 'f', 1) + QStringLiteral(" dB"),
        QPointF(x, center.y() + 30 * k), left);
    drawOnBacking(m_texts, painter, m_style, HintText,
        QString::fromStdString(m_eqService.formatQ(m_eqService.getQValue(band)))
            + QStringLiteral(" Q"),
        QPointF(x, center.y() + 45 * k), left);
}

} // namespace ui
