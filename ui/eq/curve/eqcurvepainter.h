#pragma once

#include "ui/eq/curve/eqcurvegeometry.h"
#include "ui/eq/curve/eqcurvescene.h"
#include "ui/eq/curve/eqcurvestyle.h"
#include "ui/eq/curve/eqtextcache.h"

#include <QColor>
#include <QImage>

#include <array>
#include <vector>

class QPainter;

namespace model {
class EqService;
}

namespace ui {

// Computes the responses of a curve scene and paints one frame of it: background, band and
// filter curves, the sum, the grid, the handles and the bypass banner. Holds references only;
// UI thread.
class EqCurvePainter
{
public:
    EqCurvePainter(const EqCurveGeometry &geometry, const EqCurveStyle &style,
        const model::EqService &eqService);

    // Fills every state's gainList and every outline; bands first, then filters, then the sum.
    void updateCurves(EqCurveScene &scene) const;

    // One complete frame at the given time (milliseconds of the view's clock). Records where each
    // handle was drawn. The geometry must be applied to the response library beforehand.
    void paintFrame(QPainter &painter, EqCurveScene &scene, double now, bool bypassed) const;

    void paintBackground(QPainter &painter, const QRectF &area) const;

private:
    void updateBandCurve(EqCurveScene::Curve &curve) const;
    void updateFilterCurve(EqCurveScene::Curve &curve) const;
    void updateSumCurve(EqCurveScene &scene) const;
    void fillOutline(QPolygonF &outline, const std::vector<std::int32_t> &gains) const;
    // 1 / k for k = 1 … columns − 1, kept from frame to frame.
    const std::vector<double> &columnReciprocals(std::size_t columns) const;
    static void fillRibbon(QPolygonF &ribbon, const QPolygonF &outline, double width);
    void paintCurve(QPainter &painter, const QPolygonF &outline, const QColor &stroke, double width,
        const QColor &fill) const;
    void paintSumStroke(QPainter &painter, const EqCurveScene &scene) const;
    void paintGrid(QPainter &painter) const;
    // A vertical grid line of the given colour and device width over the given height, as an
    // image of the painter's pixel ratio; kept while none of them changes.
    const QImage &verticalGridStrip(
        const QColor &color, double deviceWidth, double height, double ratio) const;
    void paintHandle(QPainter &painter, EqCurveScene::Handle &handle, double now) const;
    // An opaque antialiased disc, through an image kept for its colour, radius and place within
    // its pixel where the painter allows it; the same pixels as drawEllipse().
    void paintDisc(
        QPainter &painter, const QPointF &center, double radius, const QColor &color) const;
    void paintHints(QPainter &painter, const model::EqBand &band, const QPointF &center) const;

    enum TextSlot { GridText, LabelText, HintText, BannerText };
    void prepareTexts() const;

    const EqCurveGeometry &m_geometry;
    const EqCurveStyle &m_style;
    const model::EqService &m_eqService;
    // Filled as texts are drawn; the fonts are checked against the style at each frame.
    mutable EqTextCache m_texts;
    mutable std::array<QFont, 4> m_textFonts;
    mutable bool m_textsReady = false;
    mutable std::vector<double> m_reciprocals;
    // Scratch for the heights of an outline's columns.
    mutable std::vector<double> m_columnYs;
    // The sum's stroke as a filled ribbon around its outline, where the thin lines cannot draw
    // it (see paintSumStroke()).
    mutable QPolygonF m_sumRibbon;
    struct Disc
    {
        QRgb rgb = 0;
        double radius = 0;
        // The centre within the image, whose corner lies on a whole device pixel.
        QPointF within;
        QImage image;
    };
    static constexpr std::size_t kMaxDiscs = 64;
    mutable std::vector<Disc> m_discs;
    mutable QImage m_gridStrip;
    mutable QColor m_gridStripColor;
};

} // namespace ui
