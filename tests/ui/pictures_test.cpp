// Pictures of the curve view and the EQ panel, written into the build tree for a look by eye:
// <build>/tests/ui/pictures/*.png. Each test also checks a few pixels the picture must show.
#include "model/eq/eqtables.h"
#include "tests/support/curvefixture.h"
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "ui/eq/eqpanel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ui;
using uitest::CurveFixture;
using uitest::picturePath;

namespace {

// Renders the view at a pixel ratio into an image of its device pixels.
QImage renderAt(EqCurveView &view, qreal ratio)
{
    QImage image((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    view.paintFrame(painter);
    return image;
}

void musicBands(CurveFixture &f)
{
    const int gains[] = { 40, -20, 30, -60, 0, 50, -30, 20, -10, 60, -50, 10, 30, -40, 20 };
    const int freqs[] = { 316, 630, 1000, 1600, 2500, 4000, 6300, 10000, 16000, 25000, 40000, 63000,
        100000, 125000, 160000 };
    for (int i = 0; i < 15; ++i) {
        f.bands[static_cast<std::size_t>(i)].frequency = freqs[i];
        f.bands[static_cast<std::size_t>(i)].gain = gains[i];
    }
    f.bands[0].type = 1; // low shelf
    f.bands[14].type = 2; // high shelf
    f.bands[5].q = 300;
    f.view.setInfoList(f.pointers());
}

} // namespace

TEST(Pictures, MusicCurveWithBothFilters)
{
    CurveFixture f(15);
    musicBands(f);
    f.view.setHighPass(EqCurveView::FilterInput { 600, 10, 3030, 0 });
    f.view.setLowPass(EqCurveView::FilterInput { 150000, 59900, 220000, 0 });
    ASSERT_TRUE(f.show());
    f.view.setIndex(5);
    f.now = 300; // band curves part-way through their fade, the active handle mid-swing
    const QImage one = f.view.grab().toImage();
    EXPECT_TRUE(one.save(picturePath("curve-music.png")));
    const QImage two = renderAt(f.view, 2.0);
    EXPECT_EQ(two.size(), QSize(3330, 1200));
    EXPECT_TRUE(two.save(picturePath("curve-music@2x.png")));

    // The sum fill shows once the handle is let go and a second has passed.
    f.frame();
    const QPoint c = f.centerOf(5);
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    f.now += 1800;
    EXPECT_TRUE(f.view.grab().toImage().save(picturePath("curve-music-sum.png")));

    // A background stripe at the far left (inside the focus frame the lone view shows), and the
    // stripe colour again in the cleared strip.
    EXPECT_EQ(one.pixelColor(5, 5), QColor(0xee, 0x73, 0x37));
    EXPECT_EQ(one.pixelColor(1650, 5), QColor(0xf1, 0x8e, 0x5e));
}

TEST(Pictures, BypassedBandAndBypassedEq)
{
    CurveFixture f(5);
    f.bands[1].frequency = 2000;
    f.bands[1].gain = 90;
    f.bands[1].setBypassed(true);
    f.bands[3].frequency = 20000;
    f.bands[3].gain = -80;
    f.view.setInfoList(f.pointers());
    ASSERT_TRUE(f.show());
    f.now = 200;
    const QImage image = f.view.grab().toImage();
    EXPECT_TRUE(image.save(picturePath("curve-bypassed-band.png")));
    const QPoint dot = f.centerOf(1);
    EXPECT_EQ(image.pixelColor(dot), QColor(0xcc, 0xcc, 0xcc)); // the grey dot

    f.view.setIsBypassed(true);
    const QImage bypassed = f.view.grab().toImage();
    EXPECT_TRUE(bypassed.save(picturePath("curve-eq-bypass.png")));
    // The banner is all that changes, a line of text across the middle of the view.
    const QRect banner = uitest::changedArea(image, bypassed);
    ASSERT_FALSE(banner.isEmpty());
    EXPECT_LE(std::abs(banner.center().x() - image.width() / 2), 4);
    EXPECT_LE(std::abs(banner.center().y() - image.height() / 2), image.height() / 8);
    EXPECT_GT(banner.width(), image.width() / 6);
    EXPECT_LT(banner.height(), image.height() / 3);
}

TEST(Pictures, AutomaticEq)
{
    CurveFixture f(15);
    musicBands(f);
    f.view.setHighPass(EqCurveView::FilterInput { 600, 10, 3030, 0 });
    f.view.setLowPass(EqCurveView::FilterInput { 150000, 59900, 220000, 0 });
    f.view.setIsAutoEq(true);
    ASSERT_TRUE(f.show());
    f.now = 2000;
    const QImage image = f.view.grab().toImage();
    EXPECT_TRUE(image.save(picturePath("curve-auto-eq.png")));
    for (int id : { 0, 7, 16, 17 })
        EXPECT_EQ(image.pixelColor(f.centerOf(id)), QColor(0xcc, 0xcc, 0xcc)) << id;
}

TEST(Pictures, SubwooferCurve)
{
    CurveFixture f(5);
    const int freqs[] = { 300, 450, 630, 800, 1000 };
    const int gains[] = { 30, -20, 40, 0, -30 };
    for (int i = 0; i < 5; ++i) {
        f.bands[static_cast<std::size_t>(i)].frequency = freqs[i] * 10;
        f.bands[static_cast<std::size_t>(i)].gain = gains[i];
    }
    f.view.setInfoList(f.pointers());
    f.view.setIsSub(true);
    f.view.setHighPass(EqCurveView::FilterInput { 250, 10, 1500, 3 }); // Bessel 24 dB
    f.view.setLowPass(EqCurveView::FilterInput { 1500, 250, 3030, 0 }); // LinkWitz 48 dB
    f.view.resize(1000, 420);
    ASSERT_TRUE(f.show());
    f.now = 400;
    EXPECT_TRUE(f.view.grab().toImage().save(picturePath("curve-subwoofer.png")));
    EXPECT_TRUE(renderAt(f.view, 2.0).save(picturePath("curve-subwoofer@2x.png")));
    // Three sections of a 150 Hz low-pass: far down at 20 kHz.
    EXPECT_LT(f.view.scene().lowPass->gainList.back(), -10000);
}

TEST(Pictures, EqPanel)
{
    EqPageServices services;
    std::deque<model::EqBand> bands(15);
    std::vector<model::EqBand *> list;
    const int gains[] = { 40, -20, 30, -60, 0, 50, -30, 20, -10, 60, -50, 10, 30, -40, 120 };
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i].frequency = model::frequencyFromCode(static_cast<int>(20 + 22 * i));
        bands[i].gain = gains[i];
        list.push_back(&bands[i]);
    }
    bands[0].type = 1;
    bands[3].setBypassed(true);
    bands[14].type = 2;
    EqPanel panel(services);
    panel.setEqInfoList(list);
    panel.setEqIndex(5);
    panel.resize(1400, 440);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QImage sing = panel.grab().toImage();
    EXPECT_TRUE(sing.save(picturePath("eq-panel.png")));

    QPixmap two(panel.size() * 2);
    two.fill(Qt::magenta); // a colour the panel never paints
    two.setDevicePixelRatio(2);
    panel.render(&two);
    EXPECT_TRUE(two.save(picturePath("eq-panel@2x.png")));
    // The panel paints every pixel at twice the size, not a quarter of it.
    const QImage twoImage = two.toImage();
    EXPECT_EQ(uitest::inkPixels(twoImage,
                  QRect(QPoint(two.width() / 2, two.height() / 2),
                      QPoint(two.width() - 1, two.height() - 1)),
                  Qt::magenta),
        (two.width() - two.width() / 2) * (two.height() - two.height() / 2));

    services.setLook(EqLook::Dance);
    panel.checkChanges();
    const QImage dance = panel.grab().toImage();
    EXPECT_TRUE(dance.save(picturePath("eq-panel-dance.png")));
    EXPECT_FALSE(uitest::changedArea(sing, dance).isEmpty()); // the dance look's own colours
}
