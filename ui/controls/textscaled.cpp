/*
 * Converts sizes given at the design text size by the ratio of the widget's font pixel size to it.
 */
#include "ui/controls/textscaled.h"

#include "ui/base/textscale.h"

#include <QFontInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

double textScale(const QWidget &widget)
{
    return QFontInfo(widget.font()).pixelSize() / double(kDesignTextSize);
}

int textScaled(const QWidget &widget, int design)
{
    // At least 1, so a thin line never rounds away.
    return std::max(1, int(std::lround(design * textScale(widget))));
}

double textScaledF(const QWidget &widget, double design)
{
    return design * textScale(widget);
}

} // namespace ui
