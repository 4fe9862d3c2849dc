/*
 * Supplies the curve view's default style record and the colour arithmetic around it: a handle id
 * picks an opaque colour from a fixed table, and an opacity then replaces its alpha.
 */
#include "ui/eq/curve/eqcurvestyle.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace ui {

namespace {

constexpr std::array<QRgb, 18> kHandleColors = {
    0xBF3F3F,
    0xBF7F3F,
    0xBFBF3F,
    0x7FBF3F,
    0x3F7FBF,
    0x7F3FBF,
    0x3F70BF,
    0x21ABE2,
    0xE26B21,
    0x9E21E2,
    0x5121E2,
    0x21D5E2,
    0xE221D5,
    0xB696FC,
    0xFC96EB,
    0xCCFC96,
    0xFF0000,
    0x186F1E,
};

// Sized in pixels because the view's text scaling skips a font whose pixel size is not positive.
QFont pixelFont(const QStringList &families, int pixels, bool bold = false)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QColor EqCurveStyle::handleColor(int id)
{
    if (id < 0 || id >= static_cast<int>(kHandleColors.size()))
        return { Qt::white };
    // The table entries carry no alpha byte; fromRgb() ignores it and gives an opaque colour.
    return QColor::fromRgb(kHandleColors[static_cast<std::size_t>(id)]);
}

int EqCurveStyle::alphaFromOpacity(int opacity)
{
    // Up to 99 both decimal digits fit a hex digit each: 45 gives 4 * 16 + 5 = 69 (0x45), and the
    // most is 153 (0x99).
    const int clamped = std::clamp(opacity, 0, 99);
    return (clamped / 10) * 16 + clamped % 10;
}

QColor EqCurveStyle::withOpacity(const QColor &color, int opacity)
{
    QColor result = color;
    result.setAlpha(alphaFromOpacity(opacity));
    return result;
}

EqCurveStyle EqCurveStyle::standard(const QString &gridFontName)
{
    // Colours, widths and radii come from the member defaults; only the fonts are set here, at
    // design size.
    EqCurveStyle style;
    const QString sans = QStringLiteral("sans-serif");
    // "宋体" is known to Windows as SimSun too.
    style.gridFont = pixelFont({ gridFontName, QStringLiteral("SimSun"), sans }, 12);
    style.hintFont = pixelFont({ sans }, 12);
    style.labelFont = pixelFont({ sans }, 12, true);
    style.bypassFont = pixelFont({ sans }, 72);
    return style;
}

} // namespace ui
