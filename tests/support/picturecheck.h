#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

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

// True when two pictures show something different: another size, or some pixel changed.
inline bool differ(const QImage &before, const QImage &after)
{
    return before.size() != after.size() || !changedArea(before, after).isEmpty();
}

// For a series of pictures that must each show something else than the first (another
// language, another page): keeps the first in first (while it is null) and succeeds; compares
// any later one with it.
inline testing::AssertionResult differsFromFirst(QImage &first, const QImage &picture)
{
    if (first.isNull()) {
        first = picture;
        return testing::AssertionSuccess();
    }
    if (differ(first, picture))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the picture is the same as the first";
}

// What a grab of root shows of its visible widgets of one kind: how many lie on the picture and
// which of them left their whole area one plain colour (drew nothing), by class and name.
struct DrawnWidgets
{
    int checked = 0;
    QStringList blank;
};

template<typename Widget> DrawnWidgets drawnWidgets(const QImage &picture, const QWidget &root)
{
    DrawnWidgets drawn;
    for (const Widget *widget : root.findChildren<Widget *>()) {
        if (!widget->isVisibleTo(&root) || widget->size().isEmpty())
            continue;
        const QRect area
            = QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size()).intersected(picture.rect());
        if (area.isEmpty())
            continue;
        ++drawn.checked;
        if (inkPixels(picture, area, picture.pixelColor(area.topLeft())) == 0) {
            drawn.blank << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                    + widget->accessibleName();
        }
    }
    return drawn;
}

// Success when root shows at least one visible widget of the kind on the picture and every one
// of them drew something there.
template<typename Widget>
testing::AssertionResult everyDrawn(const QImage &picture, const QWidget &root)
{
    const DrawnWidgets drawn = drawnWidgets<Widget>(picture, root);
    if (drawn.checked == 0)
        return testing::AssertionFailure() << "no " << Widget::staticMetaObject.className();
    if (!drawn.blank.isEmpty())
        return testing::AssertionFailure()
            << "drew nothing: " << drawn.blank.join(QStringLiteral(", ")).toStdString();
    return testing::AssertionSuccess();
}

} // namespace uitest
