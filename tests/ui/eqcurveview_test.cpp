// The curve view driven by real pointer, key and wheel input on the offscreen platform.
#include "model/eq/eqservice.h"
#include "tests/support/curvefixture.h"
#include "ui/eq/curve/eqhandlestate.h"
#include "ui/text/text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace ui;
using uitest::CurveFixture;

namespace {

// Logs the positions and frequencies the view reports, in order. The tests create it after their
// setup, so signals sent during setup are not counted. The connected lambdas hold this object's
// address, so it must not be copied or moved.
struct Changes
{
    explicit Changes(EqCurveView &view)
    {
        QObject::connect(&view, &EqCurveView::eqChange, &view,
            [this](int position, model::EqBand *) { bands.push_back(position); });
        QObject::connect(&view, &EqCurveView::indexChange, &view,
            [this](int position) { indexes.push_back(position); });
        QObject::connect(
            &view, &EqCurveView::hpfFreqChange, &view, [this](int f) { hpf.push_back(f); });
        QObject::connect(
            &view, &EqCurveView::lpfFreqChange, &view, [this](int f) { lpf.push_back(f); });
    }
    std::vector<int> bands, indexes, hpf, lpf;
};

void wheel(QWidget *widget, QPoint at, int delta)
{
    // An angle delta of 120 is one notch of a common wheel. sendEvent delivers the event before it
    // returns, so the result can be checked on the next line.
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(EqCurveView, DraggedBandSnapsUpToTheTableAndStopsAtItsLowestFrequency)
{
    CurveFixture f;
    ASSERT_TRUE(f.show());
    f.frame();
    Changes changes(f.view);
    const int y = f.centerOf(1).y();

    // Mouse positions are whole pixels, so the x is rounded. It still falls between the entries at
    // 99.0 and 101.0 Hz and snaps up to the latter. Keeping the handle's own y leaves the gain at
    // 0.
    f.drag(1, QPoint(static_cast<int>(std::lround(f.xOfHertz(100.0))), y));
    EXPECT_EQ(f.bands[1].frequency, 1010); // 100.0 Hz lies between 99.0 and 101 Hz
    EXPECT_EQ(f.bands[1].gain, 0);
    ASSERT_FALSE(changes.bands.empty());
    // A drag may report several times, so only the last entry is compared.
    EXPECT_EQ(changes.bands.back(), 1);
    EXPECT_EQ(f.view.index(), 1);
    EXPECT_EQ(f.view.activeId(), 1);

    // Left of the plot, and on past the view's edge: the drag follows and clamps.
    f.frame();
    // The plot starts at x = 50, so 20 lies in the left padding. The drag goes on there and the
    // frequency stops at 197, which is 19.7 Hz.
    f.drag(1, QPoint(20, y));
    EXPECT_EQ(f.bands[1].frequency, 197);
    f.frame();
    const QPoint from = f.centerOf(1);
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&f.view, QPoint(1300, -150)); // above the view: gain clamps to the top
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, QPoint(1300, -150));
    EXPECT_EQ(f.bands[1].gain, 120);
    EXPECT_GT(f.bands[1].frequency, 10000);
}

TEST(EqCurveView, PressesGoToTheHandleDrawnLastAndOnlyInsideItsCircle)
{
    CurveFixture f(2);
    f.bands[0].frequency = f.bands[1].frequency = 10000; // the same spot
    // The list is given again after the frequencies were changed, so the view starts from two
    // bands on one spot.
    f.view.setInfoList(f.pointers());
    ASSERT_TRUE(f.show());
    f.frame();
    const QPoint c = f.centerOf(0);
    // The test only means something if both handles share one centre, so that is made sure of
    // first.
    ASSERT_EQ(c, f.centerOf(1));
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_EQ(f.view.activeId(), 1); // band 1 is drawn over band 0

    // A press just outside every circle selects nothing and drags nothing.
    f.frame();
    // An active handle's radius swings between 10 and 15 pixels, so 30 pixels below the centre is
    // outside the circles at any moment of the pulse.
    const QPoint outside = c + QPoint(0, 30);
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, outside);
    QTest::mouseMove(&f.view, outside + QPoint(200, 0));
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, outside + QPoint(200, 0));
    EXPECT_EQ(f.bands[0].frequency, 10000);
    EXPECT_EQ(f.bands[1].frequency, 10000);
    EXPECT_TRUE(f.view.hasFocus()); // the press still takes the keyboard focus
}

// A band under a filter handle: the selected handle lies on top and takes the press; a click
// that moves nothing hands the selection down the stack, and the next press drags what it
// selected. A drag of the top handle keeps it selected.
TEST(EqCurveView, ClicksOnAStackWalkDownItAndTheSelectedHandleIsDragged)
{
    CurveFixture f(2);
    f.bands[1].frequency = 150000; // under the low-pass handle, on the 0 dB line
    f.view.setInfoList(f.pointers());
    // Frequency first, then the lowest and highest values the filter may take. 150000 is 15 kHz,
    // the same as band 1, and a band with gain 0 sits on the 0 dB line where the filter handles
    // are, so the two coincide.
    f.view.setLowPass(EqCurveView::FilterInput { 150000, 10, 220000, 0 });
    ASSERT_TRUE(f.show());
    f.frame();
    ASSERT_EQ(f.view.activeId(), HandleState::kLowPassId);
    const QPoint c = f.centerOf(HandleState::kLowPassId);
    ASSERT_EQ(c, f.centerOf(1));

    // Press and release on the same pixel, so nothing is dragged and the selection may move on.
    // The frame afterwards draws the new selection before the next press.
    const auto click = [&] {
        QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c);
        f.frame();
    };
    click();
    EXPECT_EQ(f.view.activeId(), 1);
    EXPECT_EQ(f.view.index(), 1);
    // Now the band is on top: a press drags it, not the filter.
    const QPoint to(c.x() - 200, c.y() - 100);
    f.drag(1, to);
    EXPECT_LT(f.bands[1].frequency, 150000);
    EXPECT_GT(f.bands[1].gain, 0);
    // The unchanged filter frequency shows that the press took hold of the band alone, though both
    // handles lay under the pointer.
    EXPECT_EQ(f.view.lowPass()->frequency, 150000);
    EXPECT_EQ(f.view.activeId(), 1);

    // Back under the filter, then around the stack: band, filter, band.
    f.bands[1].frequency = 150000;
    f.bands[1].gain = 0;
    f.frame();
    click();
    EXPECT_EQ(f.view.activeId(), HandleState::kLowPassId);
    click();
    EXPECT_EQ(f.view.activeId(), 1);

    // A drag on the stack moves the handle on top and selects nothing else.
    f.frame();
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    // Straight up, so only the gain can show the drag. As the press moved something, it does not
    // count as a click and the selection stays where it was.
    QTest::mouseMove(&f.view, c + QPoint(0, -80));
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c + QPoint(0, -80));
    EXPECT_EQ(f.view.activeId(), 1);
    EXPECT_GT(f.bands[1].gain, 0);
}

TEST(EqCurveView, BypassedBandCannotBeDraggedButDrawsItsCurveOutsideTheSum)
{
    CurveFixture f(2);
    f.bands[0].frequency = 10000;
    f.bands[0].gain = 60;
    f.bands[0].setBypassed(true);
    f.bands[1].frequency = 1000;
    f.bands[1].gain = -60;
    ASSERT_TRUE(f.show());
    f.frame();
    Changes changes(f.view);

    const QPoint c = f.centerOf(0);
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseMove(&f.view, c + QPoint(-300, 100));
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c + QPoint(-300, 100));
    EXPECT_EQ(f.bands[0].frequency, 10000);
    EXPECT_EQ(f.bands[0].gain, 60);
    EXPECT_TRUE(changes.bands.empty());

    f.frame();
    const EqCurveScene &scene = f.view.scene();
    // An idle handle that is not bypassed is drawn with radius 10, so 5 marks the grey dot.
    EXPECT_DOUBLE_EQ(scene.handles[0].drawnRadius, 5.0); // a grey dot
    // Column 0 is the plot's left edge at x = 50, so taking 50 from the position gives the index
    // into the gain lists.
    const auto column = static_cast<std::size_t>(std::lround(f.xOfHertz(1000) - 50));
    const auto &bypassed = scene.bands[0]->gainList;
    const auto &active = scene.bands[1]->gainList;
    ASSERT_EQ(bypassed.size(), 1600u);
    // Computed gains are in hundredths of a decibel: a band gain of 60 (6 dB) peaks at 600. The
    // small tolerance is for the nearest column not lying exactly on the band's frequency.
    EXPECT_NEAR(bypassed[column], 600, 2); // its own curve is still computed and drawn
    ASSERT_EQ(scene.sumColumns.size(), 1600u);
    // Samples 17 columns spread over the plot. With band 0 bypassed only band 1 adds to the sum,
    // so the two must be equal everywhere.
    for (std::size_t c2 = 0; c2 < 1600; c2 += 97)
        EXPECT_EQ(scene.sumColumns[c2], active[c2]) << c2;
    // Points lying on the drawn line are left out of an outline, so a flat curve would shrink to a
    // few points. More than ten means a real bell shape.
    EXPECT_GT(scene.curves[0].outline.size(), 10); // its own outline is built and drawn
}

TEST(EqCurveView, AutomaticEqModeTakesNoInputAndGreysEveryHandle)
{
    CurveFixture f;
    f.view.setHighPass(EqCurveView::FilterInput { 1000, 10, 3030, 0 });
    f.view.setIsAutoEq(true);
    ASSERT_TRUE(f.show());
    f.frame();
    Changes changes(f.view);
    // A full copy to compare with afterwards, so that a change to a band which the test did not
    // aim at is found too.
    const std::deque<model::EqBand> before = f.bands;

    for (const EqCurveScene::Handle &h : f.view.scene().handles)
        EXPECT_DOUBLE_EQ(h.drawnRadius, 5.0) << h.state->id;
    const QPoint c = f.centerOf(0);
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseMove(&f.view, c + QPoint(100, 50));
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c + QPoint(100, 50));
    f.view.setFocus();
    // Outside this mode these keys change gain, frequency, type or bypass, and the band under the
    // pointer could be dragged. Nothing may change or be reported here.
    for (Qt::Key key : { Qt::Key_Up, Qt::Key_Right, Qt::Key_P, Qt::Key_L, Qt::Key_Return })
        QTest::keyClick(&f.view, key);
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    wheel(&f.view, c, 120);
    EXPECT_EQ(f.bands, before);
    EXPECT_TRUE(changes.bands.empty());
    EXPECT_TRUE(changes.hpf.empty());

    // Leaving the mode and repeating the drag shows that the mode held the input back, not a press
    // that missed its handle.
    f.view.setIsAutoEq(false); // and back: the same press now drags
    f.frame();
    f.drag(0, c + QPoint(100, 0));
    EXPECT_NE(f.bands[0].frequency, before[0].frequency);
}

TEST(EqCurveView, SwitchedOffFiltersDrawFlat)
{
    CurveFixture f(1);
    f.view.setHighPass(EqCurveView::FilterInput { 100, 10, 3030, 1 });
    f.view.setLowPass(EqCurveView::FilterInput { 202000, 59900, 220000, 1 });
    ASSERT_TRUE(f.show());
    f.frame();
    const EqCurveScene &scene = f.view.scene();
    // The size is checked as well because all_of is true for an empty list, which would let a
    // curve that was not computed pass as flat.
    auto flat = [](const std::vector<std::int32_t> &gains) {
        return gains.size() == 1600
            && std::all_of(gains.begin(), gains.end(), [](std::int32_t g) { return g == 0; });
    };
    // The value given was 100, which is 10 Hz. The state keeps 0 for a high-pass that is off, and
    // its handle then sits at the left edge on the 0 dB line.
    EXPECT_EQ(scene.highPass->frequency, 0); // below 197 counts as off
    EXPECT_TRUE(flat(scene.highPass->gainList));
    EXPECT_TRUE(flat(scene.lowPass->gainList));
    const auto hpf = f.view.handleCenter(HandleState::kHighPassId);
    ASSERT_TRUE(hpf);
    EXPECT_DOUBLE_EQ(hpf->x(), 50);
    EXPECT_DOUBLE_EQ(hpf->y(), f.view.geometry().zeroGainY());

    f.view.setLpfFreq(220000);
    f.frame();
    // The low-pass draws flat at 202000 as well as at 220000, so both count as off. The scene is
    // held by reference, so it shows the newly drawn frame.
    EXPECT_TRUE(flat(scene.lowPass->gainList));

    // Filters that are on do cut.
    f.view.setHpfFreq(1000);
    f.view.setLpfFreq(10000);
    f.frame();
    EXPECT_FALSE(flat(scene.highPass->gainList));
    // In hundredths of a decibel, so below -10 dB. The first column is the low end, where a
    // high-pass cuts; the last column is the high end, where a low-pass does.
    EXPECT_LT(scene.highPass->gainList.front(), -1000);
    EXPECT_LT(scene.lowPass->gainList.back(), -1000);
}

TEST(EqCurveView, CtrlArrowsWalkFromHighPassThroughTheBandsToLowPass)
{
    CurveFixture f(3);
    f.view.setHighPass(EqCurveView::FilterInput { 1000, 10, 3030, 0 });
    f.view.setLowPass(EqCurveView::FilterInput { 100000, 59900, 220000, 0 });
    ASSERT_TRUE(f.show());
    f.view.setFocus();
    Changes changes(f.view);
    // After a layout the low-pass handle is the active one.
    EXPECT_EQ(f.view.activeId(), HandleState::kLowPassId);

    std::vector<int> visited;
    // Five presses for four steps: bands 2, 1 and 0, then the high-pass with id 16. The fifth
    // press finds nothing further and stays there, so the walk does not wrap.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&f.view, Qt::Key_Left, Qt::ControlModifier);
        visited.push_back(f.view.activeId());
    }
    EXPECT_EQ(visited, (std::vector<int> { 2, 1, 0, 16, 16 }));
    QTest::keyClick(&f.view, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.view.activeId(), 0);
    // Only arriving at a band reports an index. The two presses that end on the high-pass add
    // nothing, and the last 0 comes from walking back to the right.
    EXPECT_EQ(changes.indexes, (std::vector<int> { 2, 1, 0, 0 }));

    f.view.setIndex(2);
    QTest::keyClick(&f.view, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.view.activeId(), HandleState::kLowPassId);
    QTest::keyClick(&f.view, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.view.activeId(), HandleState::kLowPassId);
    // Walking changes the selection only; no band is edited on the way.
    EXPECT_TRUE(changes.bands.empty());
}

TEST(EqCurveView, KeysEditTheActiveHandle)
{
    CurveFixture f(2);
    f.view.setHighPass(EqCurveView::FilterInput { 100, 10, 3030, 0 });
    ASSERT_TRUE(f.show());
    f.view.setFocus();
    f.view.setIndex(1);
    Changes changes(f.view);
    const model::EqBand first = f.bands[0];
    model::EqBand &band = f.bands[1]; // 600 Hz: snaps up to 606 Hz, then steps to 618 Hz

    QTest::keyClick(&f.view, Qt::Key_Up);
    EXPECT_EQ(band.gain, 1);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_EQ(band.gain, -1);
    QTest::keyClick(&f.view, Qt::Key_Up, Qt::ControlModifier);
    // Q goes through a table as well: the entry after 100 is 106.
    EXPECT_EQ(band.q, 106);
    QTest::keyClick(&f.view, Qt::Key_Right);
    EXPECT_EQ(band.frequency, 6180);
    QTest::keyClick(&f.view, Qt::Key_L);
    EXPECT_EQ(band.type, 1);
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::ControlModifier); // a shelf steps sq
    // A new band's sq is already 40, and the step down leaves it there. That q keeps its 106 shows
    // which of the two values a shelf uses.
    EXPECT_EQ(band.sq, 40);
    EXPECT_EQ(band.q, 106);
    QTest::keyClick(&f.view, Qt::Key_H);
    EXPECT_EQ(band.type, 2);
    QTest::keyClick(&f.view, Qt::Key_P);
    EXPECT_EQ(band.type, 0);
    QTest::keyClick(&f.view, Qt::Key_Return);
    EXPECT_TRUE(band.isBypassed());
    QTest::keyClick(&f.view, Qt::Key_Enter);
    EXPECT_FALSE(band.isBypassed());
    // One report for each key press so far, eleven in all. The step that left sq at 40 is among
    // them, so on this path a key reports even when the value stays the same.
    EXPECT_EQ(changes.bands.size(), 11u);
    EXPECT_TRUE(
        std::all_of(changes.bands.begin(), changes.bands.end(), [](int p) { return p == 1; }));
    EXPECT_EQ(f.bands[0], first);

    // Arrows on the high-pass handle step its frequency through the table.
    QTest::keyClick(&f.view, Qt::Key_Left, Qt::ControlModifier);
    // The first press goes to band 0 and the second to the high-pass.
    QTest::keyClick(&f.view, Qt::Key_Left, Qt::ControlModifier);
    ASSERT_EQ(f.view.activeId(), HandleState::kHighPassId);
    QTest::keyClick(&f.view, Qt::Key_Right);
    QTest::keyClick(&f.view, Qt::Key_Right);
    QTest::keyClick(&f.view, Qt::Key_Left);
    // The filter starts at 100, which is off. The first step up goes to 197, the lowest real
    // entry, then to 201, and the step down returns to 197.
    EXPECT_EQ(changes.hpf, (std::vector<int> { 197, 201, 197 }));
    QTest::keyClick(&f.view, Qt::Key_Up); // no band is selected while a filter is active
    EXPECT_EQ(band.gain, -1);

    // Every key of the table is consumed, even when it has nothing to act on; others pass on.
    for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_P,
             Qt::Key_L, Qt::Key_H, Qt::Key_Return, Qt::Key_Enter }) {
        // Built by hand, because the accepted flag has to be read from the event after it was
        // delivered.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&f.view, &press);
        EXPECT_TRUE(press.isAccepted()) << key;
    }
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&f.view, &other);
    // An event that is not accepted goes on to the parent widget, so keys the view has no use for
    // still work elsewhere.
    EXPECT_FALSE(other.isAccepted());
}

TEST(EqCurveView, CtrlEnterRestoresTheDefaultBandButNeverOnAFilterHandle)
{
    CurveFixture f(2);
    f.view.setLowPass(EqCurveView::FilterInput { 100000, 59900, 220000, 0 });
    int asked = 0;
    f.view.setDefaultEq([&asked](int position) -> std::optional<model::EqBand> {
        ++asked;
        model::EqBand band;
        // The frequency carries the position asked for, so 1001 below proves that the default for
        // band 1 was fetched and not the one for band 0.
        band.frequency = 1000 + position;
        return band;
    });
    ASSERT_TRUE(f.show());
    f.view.setFocus();
    f.bands[0].gain = 55;
    f.bands[1].gain = 66;
    // Gain and bypass both differ from a new band, so a restore that copies only some of the
    // values would be noticed.
    f.bands[1].setBypassed(true);
    Changes changes(f.view);

    ASSERT_EQ(f.view.activeId(), HandleState::kLowPassId);
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f.bands[0].gain, 55);
    EXPECT_EQ(f.bands[1].gain, 66);
    // With a filter active the default is not even asked for, so neither a band nor the filter can
    // be overwritten.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(changes.bands.empty());
    EXPECT_TRUE(changes.lpf.empty());

    QTest::keyClick(&f.view, Qt::Key_Left, Qt::ControlModifier); // band 1
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f.bands[1].gain, 0);
    EXPECT_EQ(f.bands[1].frequency, 1001);
    EXPECT_FALSE(f.bands[1].isBypassed());
    EXPECT_EQ(changes.bands, (std::vector<int> { 1 }));
}

TEST(EqCurveView, WheelStepsTheSelectedBandsQ)
{
    CurveFixture f(2);
    ASSERT_TRUE(f.show());
    f.view.setIndex(1);
    // The pointer only has to be over the view. The selection decides which band is stepped, so
    // band 0 keeps its Q of 100.
    wheel(&f.view, QPoint(300, 300), 120); // away from the user
    EXPECT_EQ(f.bands[1].q, 106);
    wheel(&f.view, QPoint(300, 300), -120);
    wheel(&f.view, QPoint(300, 300), -120);
    // One step up gave 106; two steps down go through 100 to 94.
    EXPECT_EQ(f.bands[1].q, 94);
    EXPECT_EQ(f.bands[0].q, 100);
}

TEST(EqCurveView, ActiveHandlePulsesAndReleaseFadesTheCurveIntoTheSum)
{
    CurveFixture f(2);
    ASSERT_TRUE(f.show());
    // The clock is the test's own. Ten seconds in, the fades begun by the setup have run out, and
    // as the pulse takes 2000 ms the radius is at its smallest, 10 pixels.
    f.now = 10000;
    f.frame();
    const QPoint c = f.centerOf(1);
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    const EqCurveScene &scene = f.view.scene();
    // While a handle is held, its curve is at full opacity, 80, at once and the sum is hidden;
    // neither fades in.
    EXPECT_EQ(scene.curves[1].fade.opacity(f.now), 80);
    EXPECT_EQ(scene.sumFade.opacity(f.now), 0);

    f.now += 500;
    f.frame();
    // Half a second is a quarter of the pulse, so the radius is halfway from 10 to 15 pixels. The
    // handle that is not active stays at 10.
    EXPECT_DOUBLE_EQ(scene.handles[1].drawnRadius, 12.5);
    EXPECT_DOUBLE_EQ(scene.handles[0].drawnRadius, 10.0);
    f.now += 500;
    f.frame();
    EXPECT_DOUBLE_EQ(scene.handles[1].drawnRadius, 15.0);

    // The curve selected before (band 0, selected by the rebuild) fades out.
    EXPECT_EQ(scene.curves[0].fade.opacity(f.now), 0);

    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, c);
    // opacity takes the time as an argument, so later moments can be checked without moving the
    // clock. The released curve falls from 80 to 0 within one second.
    EXPECT_EQ(scene.curves[1].fade.opacity(f.now + 500), 40);
    EXPECT_EQ(scene.curves[1].fade.opacity(f.now + 1000), 0);
    EXPECT_EQ(scene.sumFade.opacity(f.now + 999), 0); // the sum waits a second
    // One second of waiting and half of the one-second fade give 40, half of full opacity. The sum
    // starts only when the released curve has gone.
    EXPECT_EQ(scene.sumFade.opacity(f.now + 1500), 40);
    EXPECT_EQ(scene.sumFade.opacity(f.now + 2000), 80);
}

TEST(EqCurveView, RebuildSelectsTheFirstBandAndLayoutTheLowPass)
{
    CurveFixture f(3);
    f.view.setHighPass(EqCurveView::FilterInput { 1000, 10, 3030, 0 });
    f.view.setLowPass(EqCurveView::FilterInput { 100000, 59900, 220000, 0 });
    // Set up after the filters were given, so the one signal expected belongs to the rebuild that
    // setInfoList causes.
    QSignalSpy indexes(&f.view, &EqCurveView::indexChange);
    f.view.setInfoList(f.pointers());
    EXPECT_EQ(f.view.activeId(), 0);
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_EQ(indexes.front().front().toInt(), 0);
    f.view.resize(1000, 400);
    ASSERT_TRUE(f.show());
    // Resizing and showing lay the view out again, and that moves the selection from band 0 to the
    // low-pass handle. Tests that need a band selected must choose it after show().
    EXPECT_EQ(f.view.activeId(), HandleState::kLowPassId);
    // The padding is 50 on the left, top and bottom and 15 on the right: 1000 - 65 = 935 wide and
    // 400 - 100 = 300 high.
    EXPECT_EQ(f.view.geometry().plot(), QRectF(50, 50, 935, 300));

    // The handles are linked for keyboard walking.
    const EqCurveScene &scene = f.view.scene();
    // The chain runs high-pass, bands in order, low-pass, and each neighbouring pair is linked
    // both ways.
    EXPECT_EQ(scene.bands[0]->prev, scene.highPass.get());
    EXPECT_EQ(scene.highPass->next, scene.bands[0].get());
    EXPECT_EQ(scene.bands[2]->next, scene.lowPass.get());
    EXPECT_EQ(scene.lowPass->prev, scene.bands[2].get());
    EXPECT_EQ(scene.bands[0]->text, QStringLiteral("1"));
    // The high-pass handle is lettered L and the low-pass one H. Bands are numbered from 1.
    EXPECT_EQ(scene.highPass->text, QStringLiteral("L"));
    EXPECT_EQ(scene.lowPass->text, QStringLiteral("H"));
}

TEST(EqCurveView, TwoViewsOfDifferentSizesEachKeepTheirOwnScale)
{
    CurveFixture big(2);
    CurveFixture small(2);
    small.view.resize(600, 300);
    ASSERT_TRUE(big.show());
    ASSERT_TRUE(small.show());
    big.frame();
    // These positions are worked out before the small view draws, while the shared scale is still
    // that of the big view.
    const QPoint from = big.centerOf(0);
    const QPoint to(static_cast<int>(std::lround(big.xOfHertz(100.0))), from.y());
    const double expectedX = big.xOfHertz(101.0);

    small.frame(); // the response library now holds the small view's scale
    QTest::mousePress(&big.view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&big.view, to);
    QTest::mouseRelease(&big.view, Qt::LeftButton, Qt::NoModifier, to);
    // The press and move arrive with the other view's scale in force. The pixel means 100 Hz only
    // in the big view's scale, so 1010 shows that it puts its own scale back before converting.
    EXPECT_EQ(big.bands[0].frequency, 1010);

    // Drawing the small view first leaves its scale behind once more, so this checks the painting
    // of the big view as well as its input.
    small.frame();
    big.frame();
    ASSERT_TRUE(big.view.handleCenter(0));
    EXPECT_NEAR(big.view.handleCenter(0)->x(), expectedX, 0.5);
}

// Hovering a handle names it with its values: a band with its frequency, gain and Q, a filter
// with its frequency; over empty plot no tooltip stays.
TEST(EqCurveView, HandleTooltipsNameTheHandleAndItsValues)
{
    CurveFixture f(3);
    f.bands[1].gain = 35;
    f.view.setLowPass(EqCurveView::FilterInput { 100000, 59900, 220000, 0 });
    ASSERT_TRUE(f.show());
    f.frame();
    // Sends the tooltip event directly, so there is no hover delay to wait for. Returns the text
    // on show, or an empty string if there is none.
    const auto hover = [&f](QPointF at) {
        QHelpEvent event(QEvent::ToolTip, at.toPoint(), f.view.mapToGlobal(at.toPoint()));
        QApplication::sendEvent(&f.view, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const std::optional<QPointF> band = f.view.handleCenter(1);
    const std::optional<QPointF> lowPass = f.view.handleCenter(HandleState::kLowPassId);
    // Both centres are optional, so they are checked before being dereferenced.
    ASSERT_TRUE(band && lowPass);
    const QString bandTip = hover(*band);
    // Stored values are turned into units: 6000 tenths of a hertz reads 600.0 Hz and a gain of 35
    // reads 3.5 dB.
    EXPECT_TRUE(bandTip.contains(QStringLiteral("600.0 Hz"))) << bandTip.toStdString();
    EXPECT_TRUE(bandTip.contains(QStringLiteral("3.5 dB"))) << bandTip.toStdString();
    EXPECT_TRUE(bandTip.endsWith(QStringLiteral(" Q"))) << bandTip.toStdString();
    const QString filterTip = hover(*lowPass);
    // The expected name comes from the text lookup instead of a fixed word, so the test does not
    // depend on its wording.
    EXPECT_TRUE(filterTip.startsWith(ui::text::text(u"lpf"))) << filterTip.toStdString();
    EXPECT_TRUE(filterTip.contains(QStringLiteral("Hz"))) << filterTip.toStdString();
    hover(QPointF(2, 2));
    // The point (2, 2) is in the padding, away from the handles. Qt hides a tooltip after a short
    // delay, so the result of hover is ignored and the test waits for it to go.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}
