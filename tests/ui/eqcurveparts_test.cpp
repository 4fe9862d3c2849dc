// The pure pieces of the curve view: animation timing, the frame cap, colours, labels, the
// value <-> pixel rules of dragging and the outlines the painter draws.
#include "libeq/eqmath.h"
#include "model/eq/eqband.h"
#include "model/eq/eqservice.h"
#include "ui/eq/curve/eqanimation.h"
#include "ui/eq/curve/eqcurvegeometry.h"
#include "ui/eq/curve/eqcurvepainter.h"
#include "ui/eq/curve/eqcurvescene.h"
#include "ui/eq/curve/eqcurvestyle.h"
#include "ui/eq/curve/eqframeloop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ui;

TEST(FrameGate, CapsAtSixtyFramesWithToleranceForDisplayTiming)
{
    // Times are in milliseconds. The first offer draws, and later ones are measured from the last
    // frame drawn, not from the last one offered: 15.8 passes although 15.6 was refused just
    // before.
    FrameGate gate;
    EXPECT_TRUE(gate.offer(0));
    EXPECT_FALSE(gate.offer(10));
    EXPECT_FALSE(gate.offer(15.6));
    EXPECT_TRUE(gate.offer(15.8)); // a display frame arriving a little early still draws

    // Offered at 60 Hz, every frame draws (not every other one, as a strict 16.7 ms cap would).
    FrameGate display;
    // Frames at 60 Hz come about 16.7 ms apart, above the limit that lies between 15.6 and 15.8.
    int drawn = 0;
    for (int i = 0; i < 120; ++i)
        drawn += display.offer(i * (1000.0 / 60.0)) ? 1 : 0;
    EXPECT_EQ(drawn, 120);

    // Offered at 120 Hz, half of them draw.
    FrameGate fast;
    // At 120 Hz the frames are about 8.3 ms apart: one is refused, the next is about 16.7 ms after
    // the last drawn and passes, which gives 60 of 120.
    drawn = 0;
    for (int i = 0; i < 120; ++i)
        drawn += fast.offer(i * (1000.0 / 120.0)) ? 1 : 0;
    EXPECT_EQ(drawn, 60);
}

// The loop asks for frames only while something on the curve moves; an idle curve costs nothing.
TEST(FrameLoop, WantsFramesOnlyWhileSomethingChangesOrMoves)
{
    model::EqBand info;
    BandHandleState band;
    band.info = &info;
    EqCurveScene scene;
    scene.curves.push_back({ &band, CurveFade(CurveFade::kFull), {}, std::nullopt });
    scene.handles.push_back({ &band, false, 0, {}, 0 });
    double now = 0;
    const AnimationClock clock = [&now] { return now; };
    EqFrameLoop loop(scene, clock, [] {});

    EXPECT_TRUE(loop.needsFrame()); // the first frame
    loop.framePainted();
    EXPECT_FALSE(loop.needsFrame());
    loop.markDirty();
    EXPECT_TRUE(loop.needsFrame());
    loop.framePainted();

    scene.curves[0].fade.fadeOut(now);
    now = 999;
    EXPECT_TRUE(loop.needsFrame());
    now = 1000;
    EXPECT_FALSE(loop.needsFrame());
    scene.sumFade.fadeIn(now, 1000);
    now = 1500; // still waiting for its delay: the sum shows nothing yet, but time runs
    EXPECT_TRUE(loop.needsFrame());
    now = 3000;
    EXPECT_FALSE(loop.needsFrame());

    // The active handle pulses, unless it is a grey dot (a bypassed band, automatic EQ).
    scene.handles[0].active = true;
    EXPECT_TRUE(loop.needsFrame());
    info.setBypassed(true);
    EXPECT_FALSE(loop.needsFrame());
    info.setBypassed(false);
    band.isAutoEq = true;
    EXPECT_FALSE(loop.needsFrame());
}

TEST(CurveFade, FadesLinearlyOverOneSecondAndFadeInWaitsForItsDelay)
{
    // Full opacity is 80, not 100. The fade starts at 100 and lasts 1000 ms, so at 600 half of it
    // is left, 40.
    CurveFade out(CurveFade::kFull);
    EXPECT_EQ(out.opacity(0), 80);
    out.fadeOut(100);
    EXPECT_EQ(out.opacity(100), 80);
    EXPECT_EQ(out.opacity(600), 40);
    EXPECT_EQ(out.opacity(1100), 0);
    EXPECT_EQ(out.opacity(5000), 0);
    // The end belongs to the finished state: at 1100 the opacity is 0 and the fade no longer runs,
    // so nothing needs to be redrawn for it.
    EXPECT_TRUE(out.isRunning(1000));
    EXPECT_FALSE(out.isRunning(1100));

    CurveFade in(0);
    // Starts at 0 with a delay of 1000, so the opacity holds at 0 until then and takes another
    // 1000 ms to reach 80.
    in.fadeIn(0, 1000);
    EXPECT_EQ(in.opacity(500), 0);
    EXPECT_EQ(in.opacity(1000), 0);
    EXPECT_EQ(in.opacity(1500), 40);
    EXPECT_EQ(in.opacity(2000), 80);
    in.set(0); // a reset stops the fade
    EXPECT_EQ(in.opacity(1500), 0);
    EXPECT_FALSE(in.isRunning(1500));
}

TEST(CurveStyle, OpacityIsReadAsTwoHexDigitsOfTheAlphaByte)
{
    // The decimal digits are taken over as hex digits: 80 becomes 0x80, which is 128 of 255 or
    // about half, not 80 percent. Likewise 45 becomes 0x45, which is 69.
    EXPECT_EQ(EqCurveStyle::alphaFromOpacity(80), 0x80);
    EXPECT_EQ(EqCurveStyle::alphaFromOpacity(5), 0x05);
    EXPECT_EQ(EqCurveStyle::alphaFromOpacity(45), 0x45);
    EXPECT_EQ(EqCurveStyle::alphaFromOpacity(0), 0);
    EXPECT_EQ(EqCurveStyle::withOpacity(QColor(0xBF, 0x3F, 0x3F), 80).alpha(), 128);
    EXPECT_EQ(EqCurveStyle::handleColor(0), QColor(0xBF, 0x3F, 0x3F));
    EXPECT_EQ(EqCurveStyle::handleColor(15), QColor(0xCC, 0xFC, 0x96));
    EXPECT_EQ(EqCurveStyle::handleColor(16), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(EqCurveStyle::handleColor(17), QColor(0x18, 0x6F, 0x1E));
}

TEST(CurveStyle, ActiveRadiusSwingsBetweenTenAndFifteenPixels)
{
    // A straight rise over 1000 ms and a straight fall over the next 1000, then again from the
    // start: 500 and 1500 both give 12.5, and 3000 gives the same as 1000.
    EXPECT_DOUBLE_EQ(activeHandleRadius(0), 10);
    EXPECT_DOUBLE_EQ(activeHandleRadius(500), 12.5);
    EXPECT_DOUBLE_EQ(activeHandleRadius(1000), 15);
    EXPECT_DOUBLE_EQ(activeHandleRadius(1500), 12.5);
    EXPECT_DOUBLE_EQ(activeHandleRadius(2000), 10);
    EXPECT_DOUBLE_EQ(activeHandleRadius(3000), 15);
}

// The sizes are chosen for easy numbers: 1665 less 50 and 15 leaves a plot 1600 wide, 600 less
// twice 50 leaves 500. The geometry works on math, so math has to be declared first.
class CurveGeometryTest : public ::testing::Test
{
protected:
    eq::EqMath math;
    EqCurveGeometry geometry { math, -240, 120, QMarginsF(50, 50, 15, 50) };
    void SetUp() override { geometry.layout(QSizeF(1665, 600)); }
};

TEST_F(CurveGeometryTest, PlotIsTheSurfaceLessThePadding)
{
    // The axis is in hertz, 10 to 20200, while bands store tenths. Gains are in tenths: 0 dB lies
    // 120 of 360 below the top, a third of the 500 pixels.
    EXPECT_EQ(geometry.plot(), QRectF(50, 50, 1600, 500));
    EXPECT_EQ(geometry.columnFrequencies().size(), 1600u);
    EXPECT_NEAR(geometry.columnFrequencies().front(), 10.0, 1e-9);
    EXPECT_NEAR(geometry.xOfFrequency(10), 50, 1e-9);
    EXPECT_NEAR(geometry.xOfFrequency(20200), 1650, 1e-6);
    EXPECT_NEAR(geometry.yOfGain(120), 50, 1e-9);
    EXPECT_NEAR(geometry.yOfGain(-240), 550, 1e-9);
    EXPECT_NEAR(geometry.zeroGainY(), 50 + 500.0 / 3, 1e-9);
}

TEST_F(CurveGeometryTest, EachViewPutsItsOwnScaleBackBeforeUse)
{
    // Both geometries use one EqMath, which holds the scale of whichever was laid out or applied
    // last. A view must therefore call apply() before it converts anything, or it gets positions
    // for the other plot.
    EqCurveGeometry small(math, -240, 120, QMarginsF(50, 50, 15, 50));
    small.layout(QSizeF(465, 300)); // the shared library now holds the small plot
    geometry.apply();
    EXPECT_NEAR(geometry.xOfFrequency(20200), 1650, 1e-6);
    small.apply();
    EXPECT_NEAR(small.xOfFrequency(20200), 450, 1e-6);
}

TEST_F(CurveGeometryTest, DraggedValuesSnapUpToTheTableAndClamp)
{
    // 100 Hz is 1000 in tenths, and the table's next entry is 1010. A mouse position in whole
    // pixels may fall on either side of the exact x, and both must give the same entry.
    const double x100Hz = geometry.xOfFrequency(100.0);
    EXPECT_EQ(geometry.draggedFrequency(x100Hz, 197, 202000), 1010);
    EXPECT_EQ(geometry.draggedFrequency(std::floor(x100Hz), 197, 202000), 1010);
    EXPECT_EQ(geometry.draggedFrequency(std::ceil(x100Hz), 197, 202000), 1010);
    EXPECT_EQ(geometry.draggedFrequency(0, 197, 202000), 197);
    EXPECT_EQ(geometry.draggedFrequency(-5000, 197, 202000), 197);
    EXPECT_EQ(geometry.draggedFrequency(1e6, 197, 202000), 202000);
    // A filter may reach the switched-off value below the table's first real entry.
    EXPECT_EQ(geometry.draggedFrequency(0, 10, 3030), 100);

    // Gain isn't tied to a table but rounded to the nearest tenth: 61.4 gives 61 and -61.6 gives
    // -62. As y grows downwards, a pointer far above the plot gives the highest gain.
    EXPECT_EQ(geometry.draggedGain(geometry.yOfGain(61.4), -240, 120), 61);
    EXPECT_EQ(geometry.draggedGain(geometry.yOfGain(-61.6), -240, 120), -62);
    EXPECT_EQ(geometry.draggedGain(-1000, -240, 120), 120);
    EXPECT_EQ(geometry.draggedGain(5000, -240, 120), -240);
}

TEST_F(CurveGeometryTest, GridLabels)
{
    // Labels count from the top in steps of 6 dB: line k stands for 12 - 6k, so k = 6 is -24.
    const char *gains[] = { "+12", "+6", "0", "-6", "-12", "-18", "-24" };
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(geometry.gainLabel(k).toStdString(), gains[k]) << k;
    std::vector<std::string> labels;
    // The labelled lines are given as indexes into the grid frequencies, because only some of the
    // grid lines carry a label.
    for (int i : EqCurveGeometry::kLabelledGridLines)
        labels.push_back(EqCurveGeometry::frequencyLabel(
            EqCurveGeometry::kGridFrequencies[static_cast<std::size_t>(i)])
                             .toStdString());
    EXPECT_EQ(labels, (std::vector<std::string> { "20Hz", "100Hz", "1KHz", "10KHz", "20KHz" }));
}

TEST_F(CurveGeometryTest, HandlesStayInsideThePlot)
{
    model::EqBand band;
    // Both values are beyond the scale, which ends at 202000 and -240, so the handle is held in
    // the bottom right corner of the plot.
    band.frequency = 220000;
    band.gain = -500;
    EXPECT_EQ(geometry.bandCenter(band), QPointF(1650, 550));
    // A switched-off high-pass (frequency 0) sits at the left edge on the 0 dB line.
    EXPECT_EQ(geometry.filterCenter(0), QPointF(50, geometry.zeroGainY()));
    // The point (17, 17) is about 9.9 from the centre and inside the radius of 10; (18, 18) is
    // about 11.3 away. A radius of 0 is never hit, not even at its centre.
    EXPECT_TRUE(EqCurveGeometry::hitsCircle({ 10, 10 }, 10, { 17, 17 }));
    EXPECT_FALSE(EqCurveGeometry::hitsCircle({ 10, 10 }, 10, { 18, 18 }));
    EXPECT_FALSE(EqCurveGeometry::hitsCircle({ 10, 10 }, 0, { 10, 10 }));
}

TEST(CurvePainter, OutlineLeavesOutOnlyPointsLyingOnTheDrawnLine)
{
    eq::EqMath math;
    model::EqService service;
    EqCurveStyle style = EqCurveStyle::standard(QStringLiteral("sans-serif"));
    EqCurveGeometry geometry(math, -240, 120, QMarginsF(50, 50, 15, 50));
    geometry.layout(QSizeF(1665, 600));
    EqCurvePainter painter(geometry, style, service);

    // The scene's bands own the states, while states and curves hold plain pointers to them.
    EqCurveScene scene;
    // Sized at once and not grown later, since the states keep pointers to these elements.
    std::vector<model::EqBand> bands(3);
    bands[0].frequency = 1000;
    bands[0].gain = 90;
    bands[0].q = 400;
    bands[1].frequency = 20000;
    bands[1].gain = -120;
    bands[1].type = 1;
    bands[2].frequency = 100000;
    bands[2].gain = 3; // nearly flat
    for (std::size_t i = 0; i < bands.size(); ++i) {
        auto state = std::make_unique<BandHandleState>();
        state->id = static_cast<int>(i);
        state->info = &bands[i];
        // The plain pointers are taken before the state is moved into the scene. The move passes
        // on ownership only, so the object stays where it is and they remain valid.
        scene.states.push_back(state.get());
        scene.curves.push_back({ state.get(), CurveFade(0), {}, std::nullopt });
        scene.bands.push_back(std::move(state));
    }
    painter.updateCurves(scene);

    const double y0 = geometry.yOfGain(0);
    // Pixels for one tenth of a decibel, about -1.39 (500 / 360), negative because more gain lies
    // higher up.
    const double perTenth = geometry.yOfGain(1) - y0;
    for (const EqCurveScene::Curve &curve : scene.curves) {
        const QPolygonF &outline = curve.outline;
        const auto &gains = curve.state->gainList;
        ASSERT_EQ(gains.size(), 1600u);
        ASSERT_GE(outline.size(), 4);
        // A point for each of the 1600 columns and the two closing ones would make 1602.
        EXPECT_LT(outline.size(), 1602); // something was left out
        // The drawn line, read back at every column, stays within 0.05 px of the response.
        qsizetype segment = 1;
        // Walks the columns and the outline together. The first and last points only close the
        // shape, so the segments searched run from index 1 to size - 2.
        for (std::size_t c = 0; c < gains.size(); ++c) {
            const double x = 50.0 + static_cast<double>(c);
            while (segment + 1 < outline.size() - 1 && outline[segment + 1].x() < x)
                ++segment;
            const QPointF a = outline[segment];
            const QPointF b = outline[std::min(segment + 1, outline.size() - 2)];
            // Interpolates on the segment around x. When both ends share one x, as at the last
            // point, where a and b are the same, the division would be by zero, so a's height is
            // taken.
            const double y
                = b.x() == a.x() ? a.y() : a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
            // The response is in hundredths of a decibel, hence the division by 10: 300 is 30
            // tenths, about 41.7 pixels above the 0 dB line. The last digit of the tolerance
            // leaves room for floating point error.
            ASSERT_NEAR(y, y0 + perTenth * (gains[c] / 10.0), 0.0501)
                << "band " << curve.state->id << " column " << c;
        }
    }
    // The outline is closed on the 0 dB line at both edges of the plot.
    EXPECT_EQ(scene.curves[0].outline.front(), QPointF(50, y0));
    EXPECT_EQ(scene.curves[0].outline.back(), QPointF(1650, y0));
}
