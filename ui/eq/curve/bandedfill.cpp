#include "ui/eq/curve/bandedfill.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// Below both of Qt's limits for handing a fill to its thread pool.
constexpr int kMaxSpans = 95;
constexpr double kMaxPixels = (1 << 17) - 1;

// Runs the aliased fill of the polygon has in each device row firstRow … firstRow + rows − 1:
// half the edges that cross the row's centre line, as the rasteriser samples it.
std::vector<int> runsPerRow(const QPolygonF &polygon, double ratio, int firstRow, int rows)
{
    std::vector<int> crossings(static_cast<std::size_t>(rows) + 1, 0);
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
        double y1 = polygon[i].y() * ratio;
        double y2 = polygon[(i + 1) % n].y() * ratio;
        if (y1 > y2)
            std::swap(y1, y2);
        // Rows r whose centre r + 0.5 lies in [y1, y2).
        const int from = std::max(static_cast<int>(std::ceil(y1 - 0.5)), firstRow);
        const int to = std::min(static_cast<int>(std::ceil(y2 - 0.5)), firstRow + rows);
        if (from >= to)
            continue;
        ++crossings[static_cast<std::size_t>(from - firstRow)];
        --crossings[static_cast<std::size_t>(to - firstRow)];
    }
    // The differences become counts in place; the extra last entry is dropped.
    int running = 0;
    for (int &count : crossings) {
        running += count;
        count = (running + 1) / 2;
    }
    crossings.pop_back();
    return crossings;
}

} // namespace

void fillInBands(
    QPainter &painter, const QPolygonF &polygon, const QColor &color, const QRectF &clip)
{
    const QRectF bounds = polygon.boundingRect().intersected(clip);
    if (bounds.isEmpty())
        return;
    const QPaintDevice *device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    const double left = std::floor(bounds.left() * ratio);
    const double right = std::ceil(bounds.right() * ratio);
    const int maxRows = std::max(1, static_cast<int>(kMaxPixels / std::max(1.0, right - left)));
    const int firstRow = static_cast<int>(std::floor(bounds.top() * ratio));
    const int rows = static_cast<int>(std::ceil(bounds.bottom() * ratio)) - firstRow;
    const std::vector<int> runs = runsPerRow(polygon, ratio, firstRow, rows);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    int top = 0;
    while (top < rows) {
        int bottom = top;
        int spans = 0;
        while (bottom < rows && bottom - top < maxRows
            && (bottom == top || spans + runs[static_cast<std::size_t>(bottom)] <= kMaxSpans)) {
            spans += runs[static_cast<std::size_t>(bottom)];
            ++bottom;
        }
        const QRectF band(
            left / ratio, (firstRow + top) / ratio, (right - left) / ratio, (bottom - top) / ratio);
        painter.setClipRect(band.intersected(clip));
        painter.drawPolygon(polygon);
        top = bottom;
    }
    painter.restore();
}

} // namespace ui
