// The banded fill must cover exactly the pixels of one aliased fill: no row lost or blended
// twice where two bands meet, at any pixel ratio.
#include "ui/eq/curve/bandedfill.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One fill to compare. Polygon and clip are in logical coordinates; ratio is the number of device
// pixels to a logical one.
struct BandedCase
{
    const char *name;
    double ratio;
    QPolygonF polygon;
    QRectF clip;
};

// A comb: many runs in every row, so bands hold only a few rows.
QPolygonF comb(int teeth)
{
    QPolygonF outline;
    outline << QPointF(40, 450);
    for (int i = 0; i < teeth; ++i) {
        // Each tooth peaks at y 30 and drops to 440.7 half a pitch later; 40 teeth at a pitch of
        // 15 span x 40 to 640.
        outline << QPointF(40 + i * 15.0, 30) << QPointF(47.5 + i * 15.0, 440.7);
    }
    outline << QPointF(40 + teeth * 15.0, 450);
    return outline;
}

// GoogleTest finds this through the argument's namespace, so it must stay beside the type;
// failures then show the case's name.
void PrintTo(const BandedCase &c, std::ostream *os)
{
    *os << c.name;
}

// A sine wave closed along the line y = zero, so the filled areas lie on both sides of it.
QPolygonF curveOutline(double left, double right, double zero, double amplitude)
{
    QPolygonF outline;
    outline << QPointF(left, zero);
    for (double x = left; x <= right; x += 1.0)
        outline << QPointF(x, zero - amplitude * std::sin((x - left) / 37.0));
    outline << QPointF(right, zero);
    return outline;
}

QImage paintedWith(const BandedCase &c, bool banded)
{
    QImage image(static_cast<int>(std::ceil(700 * c.ratio)),
        static_cast<int>(std::ceil(500 * c.ratio)), QImage::Format_ARGB32_Premultiplied);
    // The painter now scales logical coordinates itself: at ratio 1.5 the 700 × 500 area covers
    // 1050 × 750 pixels.
    image.setDevicePixelRatio(c.ratio);
    image.fill(QColor(0xee, 0x73, 0x37));
    QPainter painter(&image);
    const QColor color(0xff, 0xff, 0x00, 0x80); // translucent: a row filled twice would show
    if (banded) {
        ui::fillInBands(painter, c.polygon, color, c.clip);
    } else {
        painter.setClipRect(c.clip);
        // The outline of a default pen would add pixels that belong to no fill. Antialiasing is
        // off in a new painter, which makes this the aliased reference.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(c.polygon);
    }
    return image;
}

class BandedFill : public ::testing::TestWithParam<BandedCase>
{
};

TEST_P(BandedFill, MatchesOneAliasedFill)
{
    const BandedCase &c = GetParam();
    const QImage once = paintedWith(c, false);
    const QImage banded = paintedWith(c, true);
    // The loops below take their bounds from one image and read both, so the sizes must agree
    // first.
    ASSERT_EQ(once.size(), banded.size());
    int differing = 0;
    for (int y = 0; y < once.height(); ++y) {
        for (int x = 0; x < once.width(); ++x)
            differing += once.pixel(x, y) != banded.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // The case must actually fill something, or the comparison proves nothing.
    EXPECT_NE(once, paintedWith({ c.name, c.ratio, QPolygonF(), c.clip }, false));
}

// The first three base lines fall between whole device rows, where rounding decides which rows are
// filled: 250.5 at ratio 1, 375.45 at 1.5 and 500.5 at 2. PastTheClip swings from about -150 to
// 650, well outside the clip's 50 to 450.
INSTANTIATE_TEST_SUITE_P(Cases, BandedFill,
    ::testing::Values(
        BandedCase { "Curve", 1.0, curveOutline(50, 650, 250.5, 180), QRectF(50, 50, 600, 400) },
        BandedCase {
            "CurveAt1_5", 1.5, curveOutline(50, 650, 250.3, 180), QRectF(50, 50, 600, 400) },
        BandedCase {
            "CurveAt2", 2.0, curveOutline(50, 650, 250.25, 180), QRectF(50, 50, 600, 400) },
        BandedCase { "PastTheClip", 1.0, curveOutline(0, 700, 250, 400), QRectF(50, 50, 600, 400) },
        BandedCase { "Narrow", 2.0,
            QPolygonF({ QPointF(100, 20), QPointF(103.3, 480), QPointF(101, 480) }),
            QRectF(0, 0, 700, 500) },
        BandedCase { "Comb", 1.0, comb(40), QRectF(0, 0, 700, 500) },
        BandedCase { "CombAt1_5", 1.5, comb(40), QRectF(0, 0, 700, 500) }),
    [](const ::testing::TestParamInfo<BandedCase> &param) {
        // The name becomes part of the test's name, which takes only letters, digits and
        // underscores, hence CurveAt1_5 for ratio 1.5.
        return std::string(param.param.name);
    });

} // namespace
