#pragma once

#include <QColor>

namespace ui {

// Legibility of text on a colour, by the relative luminance and contrast ratio of the Web
// Content Accessibility Guidelines (sRGB, alpha ignored).
[[nodiscard]] double relativeLuminance(const QColor &color);
// From 1 (the same luminance) to 21 (black on white), whichever colour is lighter.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);
// Black or white, whichever stands out more on the background.
[[nodiscard]] QColor readableTextOn(const QColor &background);

} // namespace ui
