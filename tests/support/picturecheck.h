#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace uitest {

// Checks on a grabbed picture, so that one written for a look by eye also fails a test when
// what it should show is not drawn.

// The pixels of area (clipped to the picture) whose colour is not background: what was drawn
// over a plain fill.
inline int inkPixels(const QImage &image, const QRect &area, const QColor &background)
{
    const QRect inside = area.intersected(image.rect());
    const QRgb plain = background.rgb();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if ((image.pixel(x, y) | 0xff000000U) != (plain | 0xff000000U))
                ++count;
        }
    }
    return count;
}

// The smallest rectangle holding every pixel in which two pictures of one size differ; empty
// when they are the same or their sizes differ.
inline QRect changedArea(const QImage &before, const QImage &after)
{
    if (before.size() != after.size())
        return {};
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = after.convertToFormat(QImage::Format_ARGB32);
    QRect changed;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

} // namespace uitest
