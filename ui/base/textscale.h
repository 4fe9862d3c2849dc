#pragma once

#include <QSize>

namespace ui {

// The screens are laid out for a 980 × 650 window with 12 px text and scale with the window,
// limited by the tighter of its two proportions.
inline constexpr QSize kDesignWindowSize { 980, 650 };
inline constexpr int kDesignTextSize = 12;

// The base text size, in pixels, for a window of this size (never below one pixel).
[[nodiscard]] int baseTextSize(QSize window);

} // namespace ui
