// The slider controls driven by real input on the offscreen platform: wheel, keys, track
// presses, typed values and accessibility values, each checked by what the control announces.
#include "ui/controls/iconbutton.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/valuebox.h"
#include "ui/controls/volumeslider.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <gtest/gtest.h>

using namespace ui;

namespace {

bool wheel(QWidget *widget, int delta)
{
    const QPoint at = widget->rect().center();
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

std::vector<int> values(const QSignalSpy &spy)
{
    std::vector<int> out;
    for (const QList<QVariant> &args : spy)
        out.push_back(args.at(0).toInt());
    return out;
}

// A shown horizontal volume slider with its announcements recorded.
struct Volume
{
    explicit Volume(int value)
        : slider(QStringLiteral("lr.lchVol"))
        , spy(&slider, &SliderControl::valueChange)
    {
        slider.setValue(value);
        slider.resize(300, 30);
        slider.show();
    }

    // A left press on the track at a point along it (and across it, from its centre line).
    void pressTrack(double along, double across = 0)
    {
        SliderTrack *track = slider.track();
        const QPoint at(static_cast<int>(along), track->height() / 2 + static_cast<int>(across));
        QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, at);
    }

    double handleAt() const { return slider.track()->pixelOf(slider.track()->position()); }

    VolumeSlider slider;
    QSignalSpy spy;
};

} // namespace

TEST(VolumeSlider, LoweredLimitPullsTheValueDownOnTheNextTurn)
{
    Volume v(70);
    v.slider.setLimits(0, 80);
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.spy.isEmpty()) << "the first limits write nothing";

    v.slider.setLimitMax(60);
    EXPECT_TRUE(v.spy.isEmpty()) << "not before the next turn";
    ASSERT_TRUE(v.spy.wait(1000));
    EXPECT_EQ(values(v.spy), (std::vector<int> { 60 }));
    EXPECT_EQ(v.slider.value(), 60);
    EXPECT_EQ(v.slider.track()->position(), 60);
    EXPECT_EQ(v.slider.valueBox()->text(), QStringLiteral("60"));
}

TEST(VolumeSlider, StepsAtTheLimitAnnounceTheLimitAgain)
{
    const std::vector<std::pair<const char *, std::function<void(Volume &)>>> inputs = {
        { "wheel up", [](Volume &v) { EXPECT_TRUE(wheel(&v.slider, 120)); } },
        { "Up key", [](Volume &v) { QTest::keyClick(&v.slider, Qt::Key_Up); } },
        { "Right key", [](Volume &v) { QTest::keyClick(&v.slider, Qt::Key_Right); } },
        { "press beyond the handle", [](Volume &v) { v.pressTrack(v.handleAt() + 40); } },
    };
    for (const auto &[name, input] : inputs) {
        SCOPED_TRACE(name);
        Volume v(60);
        v.slider.setLimits(0, 60);
        input(v);
        EXPECT_EQ(values(v.spy), (std::vector<int> { 60 }));
        EXPECT_EQ(v.slider.value(), 60);
        EXPECT_EQ(v.slider.track()->position(), 60);
    }
}

TEST(VolumeSlider, StepsPastTheRangeWithoutLimitsDoNothing)
{
    const std::vector<std::pair<const char *, std::function<void(Volume &)>>> inputs = {
        { "wheel up at the top", [](Volume &v) { EXPECT_TRUE(wheel(&v.slider, 120)); } },
        { "Up key at the top", [](Volume &v) { QTest::keyClick(&v.slider, Qt::Key_Up); } },
    };
    for (const auto &[name, input] : inputs) {
        SCOPED_TRACE(name);
        Volume v(80);
        input(v);
        EXPECT_TRUE(v.spy.isEmpty());
        EXPECT_EQ(v.slider.value(), 80);
    }
    Volume bottom(0);
    EXPECT_TRUE(wheel(&bottom.slider, -120)) << "the wheel is consumed even when ignored";
    QTest::keyClick(&bottom.slider, Qt::Key_Left);
    bottom.pressTrack(2);
    EXPECT_TRUE(bottom.spy.isEmpty());
}

TEST(VolumeSlider, TrackPressMovesOneStepTowardsThePointer)
{
    struct Case
    {
        const char *name;
        double offset; // from the handle's centre, along the track
        double across; // from the groove's centre line
        std::vector<int> emitted;
    };
    const Case cases[] = {
        { "empty part beyond the handle", 80, 0, { 41 } },
        { "filled part", -80, 0, { 39 } },
        { "off the groove, past the handle", 30, 8, { 41 } },
        { "off the groove, before the handle", -30, -8, { 39 } },
        { "on the handle", 0, 0, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Volume v(40);
        v.pressTrack(v.handleAt() + c.offset, c.across);
        EXPECT_EQ(values(v.spy), c.emitted);
    }
}

TEST(VolumeSlider, DraggedPastTheLimitSnapsBack)
{
    Volume v(50);
    v.slider.setLimits(0, 60);
    SliderTrack *track = v.slider.track();
    const int y = track->height() / 2;
    QTest::mousePress(
        track, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(v.handleAt()), y));
    QTest::mouseMove(track, QPoint(static_cast<int>(track->pixelOf(75)), y));
    QTest::mouseRelease(
        track, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(track->pixelOf(75)), y));
    ASSERT_FALSE(v.spy.isEmpty());
    EXPECT_EQ(values(v.spy).back(), 60);
    EXPECT_EQ(track->position(), 60);
}

TEST(VolumeSlider, EnterAndSpaceFlipMuteOnlyWhereThereIsAMuteButton)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        Volume plain(30);
        QSignalSpy plainMute(&plain.slider, &VolumeSlider::muteChange);
        QTest::keyClick(&plain.slider, key);
        EXPECT_TRUE(plainMute.isEmpty());
        EXPECT_TRUE(plain.spy.isEmpty());
        EXPECT_FALSE(plain.slider.isMuted());

        Volume muting(30);
        muting.slider.setMutable(true);
        QSignalSpy mute(&muting.slider, &VolumeSlider::muteChange);
        QTest::keyClick(&muting.slider, key);
        ASSERT_EQ(mute.count(), 1);
        EXPECT_TRUE(mute.at(0).at(0).toBool());
        EXPECT_TRUE(muting.slider.track()->isMuted());
        EXPECT_TRUE(muting.spy.isEmpty());
    }
}

TEST(VolumeSlider, MuteButtonIsMouseOnly)
{
    Volume v(30);
    v.slider.setMutable(true);
    QSignalSpy mute(&v.slider, &VolumeSlider::muteChange);
    IconButton *button = v.slider.muteButton();
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
        QTest::keyClick(button, key);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(mute.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(mute.count(), 2);
    EXPECT_TRUE(mute.at(0).at(0).toBool());
    EXPECT_FALSE(mute.at(1).at(0).toBool());
}
