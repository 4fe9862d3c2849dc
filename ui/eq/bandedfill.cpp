/*
 * Fills a polygon in horizontal bands, drawing the whole polygon once per band under a clip, so
 * that one fill covers at most 64 device rows and, unless a single row is wider, 131072 device
 * pixels.
 */
#include "ui/eq/bandedfill.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace ui {

void fillInBands(
    QPainter &painter, const QPolygonF &polygon, const QColor &color, const QRectF &clip)
{
    const QRectF bounds = polygon.boundingRect().intersected(clip);
    if (bounds.isEmpty())
        return;
    const QPaintDevice *device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    constexpr double kMaxRows = 64;
    constexpr double kMaxPixels = 1 << 17;
    const double left = std::floor(bounds.left() * ratio);
    const double right = std::ceil(bounds.right() * ratio);
    // A width of 4000 pixels gives 32 rows (131072 / 4000, rounded down); 1000 would give 131 and
    // is held to 64.
    const double rows
        = std::clamp(std::floor(kMaxPixels / std::max(1.0, right - left)), 1.0, kMaxRows);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double bottom = std::ceil(bounds.bottom() * ratio);
    for (double row = std::floor(bounds.top() * ratio); row < bottom; row += rows) {
        const QRectF band(left / ratio, row / ratio, (right - left) / ratio, rows / ratio);
        // This replaces the painter's clip, so the caller's rectangle is cut in again for each
        // band; restore() brings the old clip back.
        painter.setClipRect(band.intersected(clip));
        painter.drawPolygon(polygon);
    }
    painter.restore();
}

} // namespace ui
