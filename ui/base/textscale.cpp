/*
 * Scales the text by the tighter window proportion: 1960 × 975 gives 2 and 1.5, so 18 px.
 */
#include "ui/base/textscale.h"

#include <algorithm>
#include <cmath>

namespace ui {

int baseTextSize(QSize window)
{
    const double scale = std::min(double(window.width()) / kDesignWindowSize.width(),
        double(window.height()) / kDesignWindowSize.height());
    return std::max(kSmallestTextSize, int(std::lround(kDesignTextSize * scale)));
}

} // namespace ui
