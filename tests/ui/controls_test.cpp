// The slider controls driven by real input on the offscreen platform: wheel, keys, track
// presses, typed values and accessibility values, each checked by what the control announces.
#include "model/params/fieldcatalogue.h"
#include "tests/support/panelfixture.h"
#include "ui/controls/clickonly.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/focusmark.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/modeaccent.h"
#include "ui/controls/namedcombobox.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/recslider.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/valuebox.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/slopedropdown.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ui;
using paneltest::wheel;

namespace {

std::vector<int> values(const QSignalSpy &spy)
{
    std::vector<int> out;
    for (const QList<QVariant> &args : spy)
        out.push_back(args.at(0).toInt());
    return out;
}

// Types into a control's value box as a user does: double-click, replace the text, Enter.
void type(SliderControl &control, const QString &text)
{
    ValueBox *box = control.valueBox();
    QTest::mouseDClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isEditing());
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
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

namespace {

void dragTrackTo(SliderTrack *track, int position)
{
    const bool horizontal = track->orientation() == Qt::Horizontal;
    const double pixel = track->pixelOf(position);
    const QPoint at = horizontal ? QPoint(static_cast<int>(std::lround(pixel)), track->height() / 2)
                                 : QPoint(track->width() / 2, static_cast<int>(std::lround(pixel)));
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, at);
}

struct Typed
{
    const char *text;
    std::vector<int> emitted;
    QString shown; // the box afterwards
};

} // namespace

TEST(DeVolumeSlider, SliderUnitsAboveOneHundredCountDouble)
{
    DeVolumeSlider slider(QStringLiteral("eff.echoVol"), Qt::Horizontal);
    QSignalSpy spy(&slider, &SliderControl::valueChange);
    slider.resize(400, 40);
    slider.setValue(20);
    slider.show();
    // The track counts half units: position 250 is slider unit 125.
    dragTrackTo(slider.track(), 250);
    EXPECT_EQ(values(spy), (std::vector<int> { 150 }));
    EXPECT_EQ(slider.getCurrentValue(), 125);
    dragTrackTo(slider.track(), 300);
    EXPECT_EQ(values(spy).back(), 200);

    slider.setValue(151);
    EXPECT_EQ(slider.getCurrentValue(), 125.5);
    EXPECT_EQ(slider.track()->position(), 251);
    EXPECT_TRUE(wheel(&slider, 120));
    EXPECT_EQ(values(spy).back(), 153);
    slider.setValue(60);
    QTest::keyClick(&slider, Qt::Key_Down);
    EXPECT_EQ(values(spy).back(), 59);
}

TEST(DeVolumeSlider, TypedValuesBecomeSliderUnits)
{
    struct Case
    {
        Typed typed;
        double units; // afterwards
    };
    const Case cases[] = {
        { { "150", { 150 }, QStringLiteral("150") }, 125 },
        { { "101", { 101 }, QStringLiteral("101") }, 100.5 },
        { { "300", { 200 }, QStringLiteral("200") }, 150 },
        { { "-7", { 0 }, QStringLiteral("0") }, 0 },
        { { "abc", {}, QStringLiteral("40") }, 40 },
        { { "40", {}, QStringLiteral("40") }, 40 },
        { { "", {}, QStringLiteral("40") }, 40 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.text);
        DeVolumeSlider slider(QStringLiteral("eff.revVol"), Qt::Horizontal);
        QSignalSpy spy(&slider, &SliderControl::valueChange);
        slider.setValue(40);
        slider.show();
        type(slider, QString::fromUtf8(c.typed.text));
        EXPECT_EQ(values(spy), c.typed.emitted);
        EXPECT_EQ(slider.valueBox()->text(), c.typed.shown);
        EXPECT_EQ(slider.getCurrentValue(), c.units);
        EXPECT_EQ(slider.track()->position(), std::lround(c.units * 2));
        EXPECT_TRUE(slider.valueBox()->isReadOnly());
    }
}

TEST(DeVolumeSlider, PolarityFlipsByClickAndByKeyOnlyWhereShown)
{
    DeVolumeSlider slider(QStringLiteral("eff.echoVol"), Qt::Horizontal);
    QSignalSpy phase(&slider, &DeVolumeSlider::phaseChange);
    slider.show();
    QTest::mouseClick(slider.polarityButton(), Qt::LeftButton);
    QTest::keyClick(&slider, Qt::Key_Space);
    QTest::keyClick(&slider, Qt::Key_Return);
    ASSERT_EQ(phase.count(), 3);
    EXPECT_EQ(phase.at(0).at(0).toInt(), 1);
    EXPECT_EQ(phase.at(1).at(0).toInt(), 0);
    EXPECT_EQ(slider.phase(), 1);

    slider.setPolarityVisible(false); // the makeup gain
    QTest::keyClick(&slider, Qt::Key_Space);
    RecSlider rec(QStringLiteral("rec.rec1MicVol"));
    QSignalSpy recPhase(&rec, &DeVolumeSlider::phaseChange);
    rec.show();
    QTest::keyClick(&rec, Qt::Key_Space);
    QTest::keyClick(&rec, Qt::Key_Return);
    EXPECT_EQ(phase.count(), 3);
    EXPECT_TRUE(recPhase.isEmpty());
    QTest::mouseClick(rec.polarityButton(), Qt::LeftButton);
    EXPECT_EQ(recPhase.count(), 1);
}

TEST(RecSlider, TopOfTheTrackIsTwoHundred)
{
    RecSlider rec(QStringLiteral("rec.rec1MscLVol"));
    QSignalSpy spy(&rec, &SliderControl::valueChange);
    rec.resize(80, 300);
    rec.show();
    const QRectF groove = rec.track()->grooveRect();
    const QPoint top(static_cast<int>(groove.center().x()), 0);
    QTest::mousePress(rec.track(), Qt::LeftButton, Qt::NoModifier, top);
    QTest::mouseRelease(rec.track(), Qt::LeftButton, Qt::NoModifier, top);
    EXPECT_EQ(values(spy), (std::vector<int> { 200 }));
    type(rec, QStringLiteral("100"));
    EXPECT_EQ(values(spy).back(), 100);
    EXPECT_EQ(rec.track()->position(), 200);
}

TEST(FreqSlider, StepsThroughTheFrequencyTable)
{
    FreqSlider slider(QStringLiteral("hpf"));
    QSignalSpy spy(&slider, &SliderControl::valueChange);
    slider.resize(400, 40);
    slider.setRange(10, 3030);
    slider.setValue(1000);
    slider.show();
    // 1000 lies between two entries: it snaps to the upper one (code 86) before stepping.
    EXPECT_TRUE(wheel(&slider, 120));
    EXPECT_EQ(values(spy), (std::vector<int> { 1030 }));
    QTest::keyClick(&slider, Qt::Key_Left);
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(values(spy), (std::vector<int> { 1030, 1010, 990 }));

    slider.setValue(3030);
    EXPECT_TRUE(wheel(&slider, 120)); // past the maximum: ignored
    EXPECT_EQ(spy.count(), 3);

    dragTrackTo(slider.track(), 0);
    EXPECT_EQ(values(spy).back(), 100);
    EXPECT_EQ(slider.valueBox()->text(), QStringLiteral("OFF"));
    EXPECT_TRUE(wheel(&slider, -120)); // below code 0: ignored
    EXPECT_EQ(spy.count(), 4);
}

TEST(FreqSlider, TypedHertzSnapUpToATableEntry)
{
    const Typed cases[] = {
        { "0", {}, QStringLiteral("OFF") }, // code 0 again: unchanged
        { "25", { 253 }, QStringLiteral("25.3") },
        { "100", { 1010 }, QStringLiteral("101") },
        { "1000", { 3030 }, QStringLiteral("303") },
        { "x1", {}, QStringLiteral("OFF") },
    };
    for (const Typed &c : cases) {
        SCOPED_TRACE(c.text);
        FreqSlider slider(QStringLiteral("hpf"));
        QSignalSpy spy(&slider, &SliderControl::valueChange);
        slider.setRange(10, 3030);
        slider.setValue(100);
        slider.show();
        ASSERT_EQ(slider.valueBox()->text(), QStringLiteral("OFF"));
        type(slider, QString::fromUtf8(c.text));
        EXPECT_EQ(values(spy), c.emitted);
        EXPECT_EQ(slider.valueBox()->text(), c.shown);
    }
}

TEST(NamedSlider, ConversionsOnlyInTheDisplayAndTypedText)
{
    // Attack: shown as value ÷ 2, typed number × 2.
    NamedSlider slider(QStringLiteral("comp.attack"));
    slider.setRange(1, 200);
    slider.setUnit(QStringLiteral("ms"));
    slider.setConvert([](int v) { return QString::number(v / 2.0, 'f', 1); });
    slider.setConvertBack([](const QString &text) -> std::optional<double> {
        bool ok = false;
        const double n = text.toDouble(&ok);
        return ok ? std::optional<double>(n * 2) : std::nullopt;
    });
    QSignalSpy spy(&slider, &SliderControl::valueChange);
    slider.setValue(10);
    slider.show();
    EXPECT_EQ(slider.valueBox()->text(), QStringLiteral("5.0"));
    type(slider, QStringLiteral("2.5"));
    type(slider, QStringLiteral("2.5")); // unchanged
    type(slider, QStringLiteral("9999"));
    type(slider, QStringLiteral("fast"));
    EXPECT_EQ(values(spy), (std::vector<int> { 5, 200 }));
    EXPECT_EQ(slider.valueBox()->text(), QStringLiteral("100.0"));
    QTest::keyClick(&slider, Qt::Key_Down);
    EXPECT_EQ(values(spy).back(), 199);
}

TEST(ValueBox, ReadOnlyOutsideAnEditAndNeverInTheTabOrder)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new NamedSlider(QStringLiteral("lr.lchDelay"));
    auto *second = new VolumeSlider(QStringLiteral("lr.lchVol"));
    second->setMutable(true);
    auto *third = new DeVolumeSlider(QStringLiteral("mscVol"), Qt::Horizontal);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(third);
    QSignalSpy spy(first, &SliderControl::valueChange);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Tab stops once per control.
    first->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), third);

    // Single keys do not edit a box at rest; a double-click does, and leaving the box ends it.
    ValueBox *box = first->valueBox();
    EXPECT_TRUE(box->isReadOnly());
    QTest::mouseDClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), box);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Up); // the caret's business while typing
    EXPECT_TRUE(spy.isEmpty());
    third->setFocus();
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_EQ(values(spy), (std::vector<int> { 12 }));

    // Enter ends an edit and hands the focus back to the control: an arrow then steps it once.
    QTest::mouseDClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("20"));
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_EQ(values(spy), (std::vector<int> { 12, 20, 21 }));

    // An arrow on the box at rest steps once and brings the focus back to the control.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(values(spy), (std::vector<int> { 12, 20, 21, 22 }));

    // The volume's box only shows its number.
    QTest::mouseDClick(second->valueBox(), Qt::LeftButton);
    EXPECT_FALSE(second->valueBox()->isEditing());
    EXPECT_TRUE(second->valueBox()->isReadOnly());
}

// A click is enough to edit a box: the number is selected, so typing replaces it. A box that
// only shows its value (a volume whose Enter mutes) takes no click, selects nothing and has
// neither frame nor field colour.
TEST(ValueBox, AClickEditsAndAShownValueLooksPlain)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *delay = new NamedSlider(QStringLiteral("lr.lchDelay"));
    auto *volume = new VolumeSlider(QStringLiteral("lr.lchVol"));
    volume->setMutable(true);
    layout->addWidget(delay);
    layout->addWidget(volume);
    QSignalSpy spy(delay, &SliderControl::valueChange);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ValueBox *box = delay->valueBox();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isEditing());
    EXPECT_EQ(box->selectedText(), box->text());
    QTest::keyClicks(box, QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(values(spy), (std::vector<int> { 7 }));

    ValueBox *shown = volume->valueBox();
    QTest::mouseClick(shown, Qt::LeftButton);
    QTest::mouseDClick(shown, Qt::LeftButton);
    EXPECT_FALSE(shown->isEditing());
    EXPECT_FALSE(shown->hasSelectedText());
    EXPECT_FALSE(shown->hasFrame());
    EXPECT_TRUE(box->hasFrame());
    EXPECT_EQ(shown->palette().color(QPalette::Base).alpha(), 0);
    EXPECT_NE(box->palette().color(QPalette::Base).alpha(), 0);
}

TEST(InputDisabler, OnlyTabGetsThroughWhileOn)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QWidget;
    auto *inner = new QVBoxLayout(area);
    auto *volume = new VolumeSlider(QStringLiteral("lr.lchVol"));
    volume->setMutable(true);
    volume->setValue(40);
    auto *freq = new FreqSlider(QStringLiteral("hpf"));
    freq->setValue(1000);
    inner->addWidget(volume);
    inner->addWidget(freq);
    auto *outside = new NamedSlider(QStringLiteral("lr.lchDelay"));
    layout->addWidget(area);
    layout->addWidget(outside);
    InputDisabler disabler(area);
    QSignalSpy volumeSpy(volume, &SliderControl::valueChange);
    QSignalSpy muteSpy(volume, &VolumeSlider::muteChange);
    QSignalSpy freqSpy(freq, &SliderControl::valueChange);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    disabler.setOn(true);
    EXPECT_TRUE(InputDisabler::covers(volume->track()));
    EXPECT_FALSE(InputDisabler::covers(outside));
    volume->setFocus();
    for (const Qt::Key key : { Qt::Key_Up, Qt::Key_Left, Qt::Key_Space, Qt::Key_Return })
        QTest::keyClick(volume, key);
    EXPECT_TRUE(wheel(volume, 120));
    EXPECT_TRUE(wheel(freq->track(), 120));
    dragTrackTo(volume->track(), 70);
    dragTrackTo(freq->track(), 10);
    QTest::mouseClick(volume->muteButton(), Qt::LeftButton);
    QTest::mouseDClick(freq->valueBox(), Qt::LeftButton);
    EXPECT_FALSE(freq->valueBox()->isEditing());
    EXPECT_TRUE(volumeSpy.isEmpty());
    EXPECT_TRUE(muteSpy.isEmpty());
    EXPECT_TRUE(freqSpy.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), volume) << "clicks do not move the focus either";
    // Tab still travels through the area and out of it.
    QTest::keyClick(volume, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), freq);
    QTest::keyClick(freq, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), outside);

    disabler.setOn(false);
    EXPECT_EQ(volume->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(volume, Qt::Key_Up);
    QTest::mouseClick(volume->muteButton(), Qt::LeftButton);
    EXPECT_EQ(values(volumeSpy), (std::vector<int> { 41 }));
    EXPECT_EQ(muteSpy.count(), 1);
}

TEST(ClickOnly, EnterAndSpaceOnAPushButtonAreSwallowed)
{
    QPushButton button(QStringLiteral("Read"));
    ClickOnly::apply(&button);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.show();
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(clicked.isEmpty());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ToggleItem, ClickFlipsCheckedAndAnnouncesIt)
{
    ToggleItem toggle(QStringLiteral("sub.msc"));
    QSignalSpy spy(&toggle, &ToggleItem::checkedChange);
    toggle.setChecked(true);
    toggle.show();
    EXPECT_TRUE(spy.isEmpty());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(spy.at(1).at(0).toBool());
    EXPECT_TRUE(toggle.isChecked());
}

TEST(ControlAccessibility, ValuesReadAndSetLikeATypedEdit)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *level = new DeVolumeSlider(QStringLiteral("eff.echoVol"), Qt::Horizontal);
    auto *volume = new VolumeSlider(QStringLiteral("lr.lchVol"));
    auto *freq = new FreqSlider(QStringLiteral("eff.echoHpfFreq"));
    layout->addWidget(level);
    layout->addWidget(volume);
    layout->addWidget(freq);
    level->setValue(40);
    volume->setValue(30);
    volume->setLimits(0, 60);
    freq->setRange(197, 3030);
    freq->setValue(1000);
    QSignalSpy levelSpy(level, &SliderControl::valueChange);
    QSignalSpy volumeSpy(volume, &SliderControl::valueChange);
    QSignalSpy freqSpy(freq, &SliderControl::valueChange);
    window.show();

    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(level);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), ui::text::text(u"eff.echoVol"));
    EXPECT_EQ(a->text(QAccessible::Name), level->label()->text());
    QAccessibleValueInterface *value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 40);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 200);
    EXPECT_EQ(value->minimumStepSize().toInt(), 1);
    value->setCurrentValue(150);
    value->setCurrentValue(150); // unchanged: silent
    value->setCurrentValue(999);
    EXPECT_EQ(values(levelSpy), (std::vector<int> { 150, 200 }));

    // The value box offers the same value.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(level->valueBox());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->valueInterface(), nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), ui::text::text(u"eff.echoVol"));
    box->valueInterface()->setCurrentValue(101);
    EXPECT_EQ(values(levelSpy).back(), 101);
    EXPECT_EQ(level->getCurrentValue(), 100.5);
    EXPECT_EQ(box->valueInterface()->currentValue().toInt(), 101);

    // Limits still hold, and a frequency snaps to the table.
    QAccessible::queryAccessibleInterface(volume)->valueInterface()->setCurrentValue(75);
    EXPECT_EQ(values(volumeSpy), (std::vector<int> { 60 }));
    // A frequency is read and set in hertz, as the box shows and takes it.
    QAccessibleValueInterface *f = QAccessible::queryAccessibleInterface(freq)->valueInterface();
    EXPECT_DOUBLE_EQ(f->minimumValue().toDouble(), 19.7);
    EXPECT_DOUBLE_EQ(f->maximumValue().toDouble(), 303);
    f->setCurrentValue(200);
    EXPECT_EQ(values(freqSpy), (std::vector<int> { 2020 }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(freq)->text(QAccessible::Value),
        QStringLiteral("202"));
}

TEST(ControlAccessibility, ButtonsAndTogglesArePressable)
{
    VolumeSlider volume(QStringLiteral("sub.vol"));
    volume.setMutable(true);
    DeVolumeSlider level(QStringLiteral("mscVol"));
    ToggleItem toggle(QStringLiteral("sub.lr"));
    QSignalSpy mute(&volume, &VolumeSlider::muteChange);
    QSignalSpy phase(&level, &DeVolumeSlider::phaseChange);
    QSignalSpy checked(&toggle, &ToggleItem::checkedChange);
    volume.show();
    level.show();
    toggle.show();
    for (QWidget *w :
        std::initializer_list<QWidget *> { volume.muteButton(), level.polarityButton(), &toggle }) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mute.isEmpty() && !phase.isEmpty(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !checked.isEmpty(); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toggle)->text(QAccessible::Name),
        ui::text::text(u"sub.lr"));
}

TEST(ControlTexts, LabelsFollowTheLanguage)
{
    NamedSlider slider(QStringLiteral("lr.lchDelay"));
    ToggleItem toggle(QStringLiteral("sub.msc"));
    text::TextService texts;
    texts.setLanguage(text::Language::En);
    QCoreApplication::processEvents(); // the language change is posted to every widget
    EXPECT_EQ(slider.label()->text(), QStringLiteral("L Delay"));
    EXPECT_EQ(slider.accessibleName(), QStringLiteral("L Delay"));
    EXPECT_EQ(toggle.text(), QStringLiteral("Music"));
    texts.setLanguage(text::Language::Zh);
    QCoreApplication::processEvents();
    EXPECT_EQ(slider.label()->text(), QStringLiteral("左通道延时"));
    EXPECT_EQ(slider.accessibleName(), QStringLiteral("左通道延时"));
    EXPECT_EQ(toggle.text(), QStringLiteral("音乐"));

    slider.setLabelKey(QString()); // the HPF slider of the output panels has no label
    EXPECT_TRUE(slider.label()->isHidden());
    EXPECT_TRUE(slider.accessibleName().isEmpty());
}

TEST(NamedSlider, LinearDisplaysOfThePanels)
{
    struct Case
    {
        const char *name;
        const char *field; // the catalogue's entry the panel's slider takes
        int min, max, value;
        QString shown;
        const char *typed;
        std::vector<int> emitted;
    };
    const Case cases[] = {
        { "microphone threshold", "mic1.compThrsh", -400, 0, -100, QStringLiteral("-10.0"), "-20",
            { -200 } },
        { "output threshold", "lr.compThrsh", -400, 0, -140, QStringLiteral("0.0"), "-20",
            { -340 } },
        { "delay", "lr.lchDelay", 0, 1200, 123, QStringLiteral("12.3"), "50", { 500 } },
        { "right channel delay", "effect.echoRDelay", 0, 100, 50, QStringLiteral("0"), "-10",
            { 40 } },
        { "release", "lr.compRelease", 1, 200, 20, QStringLiteral("200"), "300", { 30 } },
        { "attack", "lr.compAttack", 1, 200, 10, QStringLiteral("5.0"), "2.5", { 5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NamedSlider slider(QStringLiteral("comp.thrsh"));
        slider.setRange(c.min, c.max);
        const auto field = model::findField(c.field);
        ASSERT_TRUE(field.has_value());
        slider.setField(*field);
        QSignalSpy spy(&slider, &SliderControl::valueChange);
        slider.setValue(c.value);
        slider.show();
        EXPECT_EQ(slider.valueBox()->text(), c.shown);
        type(slider, QString::fromUtf8(c.typed));
        EXPECT_EQ(values(spy), c.emitted);
    }
}

TEST(ModeAccent, DanceColoursOnlyFrequencyAndPolaritySliders)
{
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    auto *freq = new FreqSlider(QStringLiteral("hpf"));
    auto *level = new DeVolumeSlider(QStringLiteral("mscVol"), Qt::Horizontal);
    auto *volume = new VolumeSlider(QStringLiteral("lr.lchVol"));
    auto *delay = new NamedSlider(QStringLiteral("lr.lchDelay"));
    for (QWidget *w : std::initializer_list<QWidget *> { freq, level, volume, delay })
        layout->addWidget(w);
    applyModeAccent(&panel, true);
    EXPECT_EQ(freq->accentColor(), ControlStyle::kDanceAccent);
    EXPECT_EQ(level->accentColor(), ControlStyle::kDanceAccent);
    EXPECT_EQ(volume->accentColor(), ControlStyle::kAccent);
    EXPECT_EQ(delay->accentColor(), ControlStyle::kAccent);
    applyModeAccent(&panel, false);
    EXPECT_EQ(freq->accentColor(), ControlStyle::kAccent);
    EXPECT_EQ(level->accentColor(), ControlStyle::kAccent);
}

namespace {

int labelPixels(const ui::SliderControl &slider)
{
    return QFontInfo(slider.label()->font()).pixelSize();
}

} // namespace

// A vertical slider's label wider than its column is drawn smaller until it fits, and takes the
// control's text size back once the column is wide enough; a horizontal one keeps its size.
TEST(SliderControl, AVerticalLabelShrinksToItsColumn)
{
    QWidget page;
    QFont text = page.font();
    text.setPixelSize(12);
    page.setFont(text);
    // A column of the page's own width, as the left bar gives its master volumes; the label has
    // its width less the focus frame on either side.
    auto *vertical = new ui::VolumeSlider(QStringLiteral("Effect Volume"), Qt::Vertical, &page);
    vertical->setGeometry(0, 0, 40 + 2 * kFocusMarkWidth, 300);
    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    QLabel *label = vertical->label();
    const QFontMetrics fitted(label->font());
    EXPECT_LT(labelPixels(*vertical), 12);
    EXPECT_LE(fitted.horizontalAdvance(label->text()), label->contentsRect().width() + 1);
    // Its neighbour keeps its whole label; both tracks still stand level.
    auto *neighbour = new ui::VolumeSlider(QStringLiteral("Mic"), Qt::Vertical, &page);
    neighbour->setGeometry(vertical->width(), 0, vertical->width(), 300);
    neighbour->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return neighbour->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(labelPixels(*neighbour), 12);
    EXPECT_EQ(neighbour->track()->geometry().top(), vertical->track()->geometry().top());
    EXPECT_EQ(neighbour->track()->geometry().height(), vertical->track()->geometry().height());

    vertical->setGeometry(0, 0, 400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelPixels(*vertical) == 12; }));

    ui::NamedSlider horizontal(QStringLiteral("A long horizontal caption"));
    horizontal.setFont(text);
    horizontal.resize(60, 30);
    horizontal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&horizontal));
    EXPECT_EQ(labelPixels(horizontal), 12);
}

TEST(ControlAccessibility, IconButtonsAreNamedInTheLanguageAndCheckedWhileOn)
{
    text::TextService texts;
    VolumeSlider volume(QStringLiteral("sub.vol"));
    volume.setMutable(true);
    DeVolumeSlider level(QStringLiteral("mscVol"));
    struct Case
    {
        IconButton *button;
        std::function<void(bool)> turn;
        QString english;
        QString chinese;
    };
    const Case cases[] = {
        { volume.muteButton(), [&](bool on) { volume.setMute(on); }, QStringLiteral("Mute"),
            QStringLiteral("静音") },
        { level.polarityButton(), [&](bool on) { level.setPhase(on); }, QStringLiteral("Polarity"),
            QStringLiteral("反相") },
    };
    for (const Case &c : cases) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_NE(a, nullptr);
        texts.setLanguage(text::Language::En);
        QCoreApplication::processEvents();
        EXPECT_EQ(a->text(QAccessible::Name), c.english);
        texts.setLanguage(text::Language::Zh);
        QCoreApplication::processEvents();
        EXPECT_EQ(a->text(QAccessible::Name), c.chinese);
        EXPECT_TRUE(a->state().checkable);
        c.turn(true);
        EXPECT_TRUE(a->state().checked) << c.english.toStdString();
        c.turn(false);
        EXPECT_FALSE(a->state().checked) << c.english.toStdString();
    }
}

TEST(FocusMark, FocusedSlidersAndValueBoxesShowAnAccentFrame)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *slider = new NamedSlider(QStringLiteral("lr.lchDelay"));
    auto *other = new NamedSlider(QStringLiteral("lr.rchDelay"));
    layout->addWidget(slider);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Accent pixels along the top edge, where only the frame can put them.
    const auto topEdgeAccent = [](QWidget *w) {
        const QImage picture = w->grab().toImage();
        int count = 0;
        for (int x = 4; x < picture.width() - 4; ++x)
            count += picture.pixelColor(x, 1) == ControlStyle::kAccent ? 1 : 0;
        return count;
    };
    struct Case
    {
        const char *name;
        QWidget *target;
        std::function<void()> focus;
    };
    const Case cases[] = {
        { "slider", slider, [&] { slider->setFocus(Qt::TabFocusReason); } },
        { "value box", slider->valueBox(), [&] { slider->valueBox()->beginEdit(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        other->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
        EXPECT_EQ(topEdgeAccent(c.target), 0);
        c.focus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.target->hasFocus(); }));
        EXPECT_GT(topEdgeAccent(c.target), c.target->width() / 2);
    }
}

TEST(FocusMark, TheFrameRunsClearOfTheControlsParts)
{
    // The label and the value box stand at the control's ends: they must neither hide the frame
    // nor be crossed by it. A row is framed whole; a left-bar column keeps its label under the
    // frame, where the label has the column's whole width.
    QWidget window;
    QFont text = window.font();
    text.setPixelSize(12);
    window.setFont(text);
    auto *layout = new QHBoxLayout(&window);
    auto *row = new NamedSlider(QStringLiteral("lr.lchDelay"));
    auto *column = new VolumeSlider(QStringLiteral("app.vol_msc"), Qt::Vertical);
    column->setMutable(true);
    column->setFixedWidth(64);
    layout->addWidget(row);
    layout->addWidget(column);
    window.resize(420, 260);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::vector<SliderControl *> controls = { row, column };
    for (SliderControl *control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }));
        const QImage picture = control->grab().toImage();
        const int w = picture.width();
        const auto accentShare = [&](int x0, int y0, int dx, int dy, int n) {
            int count = 0;
            for (int i = 0; i < n; ++i)
                count += picture.pixelColor(x0 + i * dx, y0 + i * dy) == ControlStyle::kAccent;
            return double(count) / n;
        };
        const QRect label = control->label()->geometry();
        const int frameBottom = control == column ? label.top() : picture.height();
        // Away from the rounded corners, the sides are drawn all along.
        EXPECT_GT(accentShare(1, 4, 0, 1, frameBottom - 8), 0.95) << "left";
        EXPECT_GT(accentShare(w - 2, 4, 0, 1, frameBottom - 8), 0.95) << "right";
        EXPECT_GT(accentShare(4, 1, 1, 0, w - 8), 0.95) << "top";
        EXPECT_TRUE(control->rect()
                        .adjusted(kFocusMarkWidth, 0, -kFocusMarkWidth, 0)
                        .contains(control->valueBox()->geometry()));
        if (control == column) {
            EXPECT_GT(accentShare(4, label.top() + 1, 1, 0, w - 8), 0.95) << "bottom";
            // Where the label's letters stand, there is no frame.
            const QRect letters = label.adjusted(0, kFocusMarkWidth, 0, -kFocusMarkWidth);
            EXPECT_EQ(accentShare(letters.left(), letters.center().y(), 1, 0, letters.width()), 0);
        }
    }
}

TEST(ValueBox, EscapeThrowsTheTypingAwayAndKeepsTheKeyFromTheWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *slider = new NamedSlider(QStringLiteral("lr.lchDelay"));
    slider->setRange(0, 100);
    slider->setValue(40);
    layout->addWidget(slider);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(slider, &SliderControl::valueChange);
    ValueBox *box = slider->valueBox();
    QTest::mouseDClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isEditing());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("77"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    EXPECT_TRUE(escape.isAccepted()) << "a dialog around the box would close";
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->text(), QStringLiteral("40"));
    EXPECT_EQ(QApplication::focusWidget(), slider);
    // Leaving the box afterwards writes nothing either.
    slider->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(slider->value(), 40);
}

// A screen reader speaks the value interface's number, so it must be the number the box shows,
// with as many decimals; a word the box shows instead ("OFF") is in the description.
TEST(ControlAccessibility, ReadersHearTheNumberAndDecimalsTheBoxShows)
{
    struct Case
    {
        const char *name;
        std::function<SliderControl *()> make;
        int value;
        double spoken;
        double step;
        const char *description;
    };
    const auto threshold = [](const char *path) {
        return [path]() -> SliderControl * {
            auto *s = new NamedSlider(QStringLiteral("comp.thrsh"));
            s->setRange(-400, 0);
            s->setField(*model::findField(path));
            return s;
        };
    };
    const auto hpf = []() -> SliderControl * {
        auto *s = new FreqSlider(QStringLiteral("eq.freqDot"));
        s->setRange(10, 3030);
        return s;
    };
    const auto volume
        = []() -> SliderControl * { return new VolumeSlider(QStringLiteral("app.vol_msc")); };
    const Case cases[] = {
        { "microphone threshold in dBu", threshold("mic1.compThrsh"), -200, -20.0, 0.1, "" },
        { "output threshold in dBu", threshold("lr.compThrsh"), -200, -6.0, 0.1, "" },
        { "frequency in whole hertz", hpf, 1010, 101, 1, "" },
        { "frequency with a tenth", hpf, 253, 25.3, 0.1, "" },
        { "frequency below the table reads OFF", hpf, 100, 10, 1, "OFF" },
        { "volume as it stands", volume, 30, 30, 1, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SliderControl> control(c.make());
        control->setValue(c.value);
        QSignalSpy spy(control.get(), &SliderControl::valueChange);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control.get());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->valueInterface(), nullptr);
        EXPECT_DOUBLE_EQ(a->valueInterface()->currentValue().toDouble(), c.spoken);
        EXPECT_DOUBLE_EQ(a->valueInterface()->minimumStepSize().toDouble(), c.step);
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description));
        // The number heard, set back, is the same value: nothing travels.
        a->valueInterface()->setCurrentValue(c.spoken);
        EXPECT_TRUE(spy.isEmpty());
    }

    std::unique_ptr<SliderControl> mic(threshold("mic1.compThrsh")());
    QSignalSpy spy(mic.get(), &SliderControl::valueChange);
    QAccessible::queryAccessibleInterface(mic.get())->valueInterface()->setCurrentValue(-12.5);
    EXPECT_EQ(values(spy), (std::vector<int> { -125 }));
}

// The mute or polarity state sits on a mouse-only button beside the focused control, so the
// control's own description carries it, in the page's language, and follows Space.
TEST(ControlAccessibility, SecondStateIsInTheControlsDescription)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *volume = new VolumeSlider(QStringLiteral("app.vol_msc"));
    volume->setMutable(true);
    auto *level = new DeVolumeSlider(QStringLiteral("mscVol"), Qt::Horizontal);
    auto *makeup = new DeVolumeSlider(QStringLiteral("mic.makeupGain"), Qt::Horizontal);
    makeup->setPolarityVisible(false);
    layout->addWidget(volume);
    layout->addWidget(level);
    layout->addWidget(makeup);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct
    {
        SliderControl *control;
        QString off;
        QString on;
    } toggles[] = {
        { volume, text::text(u"a11y.unmuted"), text::text(u"a11y.muted") },
        { level, text::text(u"a11y.polarityPositive"), text::text(u"a11y.polarityNegative") },
    };
    for (const auto &t : toggles) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(t.control);
        EXPECT_EQ(a->text(QAccessible::Description), t.off);
        t.control->setFocus();
        QTest::keyClick(t.control, Qt::Key_Space);
        EXPECT_EQ(a->text(QAccessible::Description), t.on);
    }
    // No button shown, no state to tell.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(makeup)->text(QAccessible::Description), QString());
}

// Qt's list of a drop-down offers a reader no selected entry, so Orca reads a closed drop-down's
// choice from its text; without one a reader hears "combo box" and no value. The text follows
// a user's choice and a value shown by the owner with signals blocked.
TEST(ControlAccessibility, ADropDownTellsReadersTheShownEntry)
{
    NamedComboBox named;
    named.addItems({ QStringLiteral("POP"), QStringLiteral("PRO"), QStringLiteral("STE") });
    SlopeDropDown slope(SlopeDropDown::fiveWay());
    const auto shownText = [](QComboBox &combo) {
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(&combo)->textInterface();
        return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
    };
    for (const int shown : { 2, 1 }) {
        named.setCurrentIndex(shown);
        EXPECT_EQ(shownText(named), named.itemText(shown));
        slope.showIndex(shown);
        EXPECT_EQ(shownText(slope), slope.itemText(shown));
    }
}
