#include "tests/support/curvefixture.h"
#include "ui/base/contrast.h"
#include "ui/eq/curve/eqcurvestyle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// The ratios of the accessibility guidelines, checked against values worked out by hand (and
// the two the installer measured on the light handles).
TEST(Contrast, RatiosFollowTheRelativeLuminance)
{
    const struct
    {
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        { Qt::black, Qt::white, 21.0 },
        { Qt::white, Qt::black, 21.0 },
        { QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0 },
        { Qt::white, QColor(0xBF, 0xBF, 0x3F), 1.96 },
        { Qt::white, QColor(0x21, 0xD5, 0xE2), 1.80 },
        { Qt::white, QColor(0x76, 0x76, 0x76), 4.54 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.b.name().toStdString());
        EXPECT_NEAR(ui::contrastRatio(c.a, c.b), c.ratio, 0.01);
    }
}

// Every handle's number stands out from its disc: 4.5 : 1 at least, or the better of black and
// white where neither reaches it.
TEST(Contrast, EveryHandleNumberIsReadableOnItsDisc)
{
    for (int id = 0; id < 18; ++id) {
        SCOPED_TRACE(id);
        const QColor disc = ui::EqCurveStyle::handleColor(id);
        const QColor label = ui::readableTextOn(disc);
        const double ratio = ui::contrastRatio(label, disc);
        const double best
            = std::max(ui::contrastRatio(Qt::black, disc), ui::contrastRatio(Qt::white, disc));
        EXPECT_TRUE(ratio >= 4.5 || ratio == best) << ratio << " on " << disc.name().toStdString();
    }
    // The light ones the installer could not read get dark numbers.
    EXPECT_EQ(ui::readableTextOn(ui::EqCurveStyle::handleColor(2)), QColor(Qt::black));
    EXPECT_EQ(ui::readableTextOn(ui::EqCurveStyle::handleColor(11)), QColor(Qt::black));
}

namespace {

// Pixels in the square of the given half side around the centre that are near black.
int darkPixels(const QImage &image, QPoint centre, int half)
{
    int dark = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y)
        for (int x = centre.x() - half; x <= centre.x() + half; ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 60)
                ++dark;
    return dark;
}

} // namespace

// As drawn: the number on the yellow disc of band 3 is dark, the one on the red disc of band 1
// stays white (no dark pixels inside its disc).
TEST(Contrast, TheCurveDrawsDarkNumbersOnLightHandles)
{
    uitest::CurveFixture f(12);
    for (std::size_t i = 0; i < f.bands.size(); ++i)
        f.bands[i].frequency = static_cast<std::int32_t>(400 + 1200 * i) * 10;
    f.view.setInfoList(f.pointers());
    ASSERT_TRUE(f.show());
    f.frame();
    const QImage picture = f.view.grab().toImage();
    EXPECT_GT(darkPixels(picture, f.centerOf(2), 5), 3);
    EXPECT_GT(darkPixels(picture, f.centerOf(11), 5), 3);
    EXPECT_EQ(darkPixels(picture, f.centerOf(0), 5), 0);
}

// The curve's white labels sit on the style's veil over either stripe: 4.5 : 1 at least on
// both, where the bare stripes give less.
TEST(Contrast, LabelsOnTheStripesStandOutThroughTheirBacking)
{
    const ui::EqCurveStyle style = ui::EqCurveStyle::standard(QString());
    for (const QColor &stripe : { style.stripeA, style.stripeB }) {
        SCOPED_TRACE(stripe.name().toStdString());
        EXPECT_LT(ui::contrastRatio(style.text, stripe), 4.5);
        QImage veiled(1, 1, QImage::Format_ARGB32_Premultiplied);
        veiled.fill(stripe);
        QPainter painter(&veiled);
        painter.fillRect(veiled.rect(), style.labelBacking);
        painter.end();
        EXPECT_GE(ui::contrastRatio(style.text, veiled.pixelColor(0, 0)), 4.5);
    }
}
