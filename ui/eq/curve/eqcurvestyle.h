#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace ui {

// Colours, line widths, radii and fonts of the curve view, in one record so the painter holds
// no literal values. Copied freely; read on the UI thread.
struct EqCurveStyle
{
    // Background stripes: colour A from 0 to 30 %, B to 60 %, A to 90 %, B to 100 % of the width.
    QColor stripeA { 0xee, 0x73, 0x37 };
    QColor stripeB { 0xf1, 0x8e, 0x5e };

    QColor gridLine { 0x77, 0x77, 0x77 };
    QColor text { Qt::white };
    // Behind the white labels on the stripes, which alone stand out too little from the orange
    // (2.9 : 1 on the darker stripe): a dark veil over the stripe, and a shadow under the
    // banner's large letters.
    QColor labelBacking { 0, 0, 0, 0x70 };
    QColor textShadow { 0x3a, 0x18, 0x06 };
    QColor disabledHandle { 0xcc, 0xcc, 0xcc };
    QColor sumStroke { Qt::white };
    QColor sumFill { 0xff, 0xff, 0x00 };

    double gridLineWidth = 0.5;
    double curveLineWidth = 0.5;
    double sumLineWidth = 2.0;
    double disabledRadius = 5.0;
    double inactiveRadius = 10.0;
    // The view's text size over the design text size. The radii and fonts above are given
    // already scaled; the painter scales its text offsets and the active handle's pulse by it.
    double scale = 1.0;

    QFont gridFont;
    QFont hintFont;
    QFont labelFont;
    QFont bypassFont;

    // The colour of a handle and of its curve, by handle id (bands 0 … 15, high-pass 16,
    // low-pass 17); other ids get white.
    static QColor handleColor(int id);
    // The colour with the opacity (0 … 80) read as the two hex digits of an alpha byte, so 80
    // gives 0x80 and 5 gives 0x05.
    static QColor withOpacity(const QColor &color, int opacity);
    static int alphaFromOpacity(int opacity);

    // The style with the given grid font family; a missing family falls back to sans-serif.
    static EqCurveStyle standard(const QString &gridFontName);
};

} // namespace ui
