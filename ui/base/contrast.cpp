/*
 * Undoes the sRGB curve per channel, weighs the channels into one luminance, and compares two
 * luminances to pick black or white text.
 */
#include "ui/base/contrast.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Mid grey 128 has luminance 0.216: black gives 0.266 / 0.05 = 5.3, white 1.05 / 0.266 = 3.9,
    // so black wins; a tie goes to white.
    return contrastRatio(black, background) > contrastRatio(white, background) ? black : white;
}

} // namespace ui
