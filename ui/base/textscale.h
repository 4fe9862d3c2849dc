#pragma once

#include <QSize>

namespace ui {

// The screens are laid out for a 980 × 650 window with 12 px text and scale with the window,
// limited by the tighter of its two proportions.
inline constexpr QSize kDesignWindowSize { 980, 650 };
inline constexpr int kDesignTextSize = 12;

// The smallest text the scaling goes down to, in pixels: below it Latin letters blur into each
// other and Chinese glyphs lose their strokes. A small window keeps this size (from about
// 694 × 460 down); the panels are laid out to fit the smallest window's area with it.
inline constexpr int kSmallestTextSize = 9;

// The base text size, in pixels, for a window of this size: the design size in the window's
// proportion, never below the smallest text size.
[[nodiscard]] int baseTextSize(QSize window);

} // namespace ui
