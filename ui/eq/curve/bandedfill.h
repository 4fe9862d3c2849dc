#pragma once

class QColor;
class QPainter;
class QPolygonF;
class QRectF;

namespace ui {

// Fills a polygon without antialiasing within `clip`, as one aliased drawPolygon would, but in
// bands of rows small enough that Qt's raster engine fills each on the painting thread.
//
// Qt hands a large fill to its thread pool and blocks until the pool is done: from 96 spans
// (runs of pixels within a row) in Qt 6.4, from 2^17 pixels in later versions. For the curve
// view's fills the hand-off costs more than the fill itself. The runs of each row are counted
// from the polygon's edges, and a band takes rows until either limit would be reached. Bands
// start on whole device rows, so they meet without gaps or overlaps. Leaves the painter's state
// as it was.
void fillInBands(
    QPainter &painter, const QPolygonF &polygon, const QColor &color, const QRectF &clip);

} // namespace ui
