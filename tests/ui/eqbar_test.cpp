// EQ bars, their text inputs and the panel, driven by real input on the offscreen platform.
#include "model/eq/eqband.h"
#include "tests/support/panelfixture.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqeditinput.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqpanel.h"
#include "ui/eq/eqtypeicon.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <deque>
#include <gtest/gtest.h>
#include <set>

using namespace ui;
using paneltest::wheel;

namespace {

// Holds a panel with its services and bands and logs what the panel reports: changes gets the
// position from each eqChange, indexes the one from each eqIndexChange. The tests edit bands
// directly and call panel.checkChanges() to bring the widgets up to date, so the panel reads the
// same band objects the test writes.
struct PanelFixture
{
    explicit PanelFixture(int count = 5, EqPageServices::Settings settings = {})
        : services(settings)
    {
        for (int i = 0; i < count; ++i) {
            model::EqBand band;
            // Frequencies are stored in tenths of a hertz, so the bands stand at 100 Hz, 200 Hz,
            // 300 Hz and so on. Bar 1 therefore shows "200".
            band.frequency = 1000 * (i + 1);
            bands.push_back(band);
        }
        std::vector<model::EqBand *> list;
        for (model::EqBand &band : bands)
            list.push_back(&band);
        panel.setEqInfoList(list);
        panel.resize(900, 420);
        // Connected after the first setEqInfoList, so nothing the panel emits while it takes the
        // list ends up in the logs.
        QObject::connect(&panel, &EqPanel::eqChange, &panel,
            [this](int position, model::EqBand *) { changes.push_back(position); });
        QObject::connect(&panel, &EqPanel::eqIndexChange, &panel,
            [this](int position) { indexes.push_back(position); });
    }

    bool show()
    {
        panel.show();
        // Typing and focus checks need an active window. This gives false on a timeout, which is
        // why callers wrap it in ASSERT_TRUE.
        return QTest::qWaitForWindowActive(&panel);
    }

    // Types into a box and leaves it with Enter.
    void type(EqEditInput *input, const QString &text)
    {
        QTest::mouseClick(input, Qt::LeftButton);
        // Runs the event loop briefly, so that work queued by the click is done before the text is
        // selected and replaced.
        QTest::qWait(1);
        input->selectAll();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }

    EqPageServices services;
    // A deque keeps its elements in place when it grows at the end, so pointers to the bands stay
    // good. A vector could move them.
    std::deque<model::EqBand> bands;
    // Declared after services and bands, so it is built after them and destroyed before them; it
    // refers to both.
    EqPanel panel { services };
    std::vector<int> changes;
    std::vector<int> indexes;
};

} // namespace

TEST(EqBar, TicksEverySixAndTwoDecibels)
{
    // Gain is in tenths of a decibel. From -240 to 120 is 360, which makes 18 steps of 20 and so
    // 19 ticks with both ends counted.
    const auto ticks = EqBar::getTicks(-240, 120);
    ASSERT_EQ(ticks.size(), 19u);
    int majors = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].value, -240 + 20.0 * static_cast<double>(i), 1e-9);
        // The range starts on a multiple of 6 dB, so every third tick is a major one: -240, -180
        // and on to 120, seven in all.
        EXPECT_EQ(ticks[i].major, i % 3 == 0) << i;
        majors += ticks[i].major ? 1 : 0;
    }
    EXPECT_EQ(majors, 7);

    PanelFixture shown;
    EXPECT_EQ(shown.panel.bar(0)->slider()->ticks().size(), 19u);
    EqPageServices::Settings off;
    // With the setting off, the slider is given an empty tick list.
    off.showTickMarks = false;
    PanelFixture hidden(2, off);
    EXPECT_TRUE(hidden.panel.bar(0)->slider()->ticks().empty());
}

TEST(EqBar, WheelStepsGainWithinTheRangeAndIgnoresBypassedBands)
{
    PanelFixture f;
    ASSERT_TRUE(f.show());
    EqBar *bar = f.panel.bar(1);
    model::EqBand &band = f.bands[1];

    // The slider leaves the wheel to the bar (a real wheel event then goes on to its parent).
    EXPECT_FALSE(wheel(bar->slider(), 120));
    EXPECT_EQ(band.gain, 0);
    EXPECT_TRUE(wheel(bar, 120));
    EXPECT_EQ(band.gain, 1);
    EXPECT_TRUE(wheel(bar, -120));
    EXPECT_TRUE(wheel(bar, -120));
    EXPECT_EQ(band.gain, -1);
    // Each of the three steps on the bar reports once (0 to 1, to 0, to -1). The wheel event sent
    // to the slider reports nothing.
    EXPECT_EQ(f.changes, (std::vector<int> { 1, 1, 1 }));

    // Written straight to the band with no checkChanges. The gain was -1 before, so staying at 120
    // after a step up shows that the bar steps from the band's value, not from one it kept.
    band.gain = 120;
    EXPECT_TRUE(wheel(bar, 120));
    EXPECT_EQ(band.gain, 120);
    band.gain = -240;
    EXPECT_TRUE(wheel(bar, -120));
    EXPECT_EQ(band.gain, -240);
    // At either end of the range the wheel is still consumed, but a step that alters nothing is
    // not reported, so the count stays at three.
    EXPECT_EQ(f.changes.size(), 3u);

    band.gain = 0;
    bar->handleBypassChange(true);
    // Cleared after the bypass call, so that the check below sees only what the wheel does.
    f.changes.clear();
    EXPECT_FALSE(wheel(bar, 120)); // not consumed: the page may scroll
    EXPECT_EQ(band.gain, 0);
    EXPECT_TRUE(f.changes.empty());
}

TEST(EqBar, BypassedBarTakesInputOnlyOnItsTypeIconsAndBypassBox)
{
    PanelFixture f;
    ASSERT_TRUE(f.show());
    EqBar *bar = f.panel.bar(2);
    model::EqBand &band = f.bands[2];
    QTest::mouseClick(bar->bypassBox(), Qt::LeftButton);
    ASSERT_TRUE(band.isBypassed());
    // With this attribute Qt passes mouse events over the child to the widget beneath it, which is
    // how a bypassed bar keeps its slider and boxes from reacting.
    EXPECT_TRUE(bar->slider()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(bar->input(0)->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A press on the slider reaches the bar, not the slider.
    QTest::mouseClick(bar->slider(), Qt::LeftButton, Qt::NoModifier, QPoint(19, 5));
    // The same point on the slider sets 120 once the band is active again, at the end of this
    // test, so an unchanged gain here means that the slider did not take the press.
    EXPECT_EQ(band.gain, 0);

    QTest::mouseClick(bar->typeIcon(2), Qt::LeftButton);
    EXPECT_EQ(band.type, 2);
    // The type icon's own change is dropped, so the single entry expected below belongs to the
    // bypass box.
    f.changes.clear();
    QTest::mouseClick(bar->bypassBox(), Qt::LeftButton);
    EXPECT_FALSE(band.isBypassed());
    EXPECT_EQ(f.changes, (std::vector<int> { 2 }));
    EXPECT_FALSE(bar->slider()->testAttribute(Qt::WA_TransparentForMouseEvents));

    QTest::mouseClick(bar->slider(), Qt::LeftButton, Qt::NoModifier, QPoint(19, 5));
    EXPECT_EQ(band.gain, 120); // the top of an active slider
}

TEST(EqBar, LowShelfIconSwitchesTheQBoxToTheShelfQ)
{
    PanelFixture f;
    ASSERT_TRUE(f.show());
    EqBar *bar = f.panel.bar(0);
    // Q is stored in hundredths. A band of type 0 shows q (100 as "1.00"), a shelf shows sq (40 as
    // "0.40"), so changing the type changes the text without either value being edited.
    EXPECT_EQ(bar->input(2)->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(bar->typeIcon(0)->isChecked());
    QTest::mouseClick(bar->typeIcon(1), Qt::LeftButton);
    EXPECT_EQ(f.bands[0].type, 1);
    EXPECT_EQ(bar->input(2)->text(), QStringLiteral("0.40"));
    EXPECT_TRUE(bar->typeIcon(1)->isChecked());
    EXPECT_FALSE(bar->typeIcon(0)->isChecked());
    EXPECT_EQ(f.changes, (std::vector<int> { 0 }));
}

TEST(EqBar, FrequencyBoxShowsOffForSwitchedOffValues)
{
    PanelFixture f(2);
    f.bands[0].frequency = 100;
    f.bands[1].frequency = 220000;
    // The window is not shown here: checkChanges alone carries the new values into the boxes. 10
    // Hz and 22 kHz lie outside the 19.7 Hz to 20200 Hz that typed values are held to.
    f.panel.checkChanges();
    EXPECT_EQ(f.panel.bar(0)->input(1)->text(), QStringLiteral("OFF"));
    EXPECT_EQ(f.panel.bar(1)->input(1)->text(), QStringLiteral("OFF"));
}

TEST(EqEditInput, CommitsTypedTextByTheRulesOfItsType)
{
    struct Case
    {
        int row; // 0 gain, 1 freq, 2 q
        int type;
        // In stored units: tenths of a decibel, tenths of a hertz or hundredths of Q, as the row
        // says.
        int start;
        const char *text;
        int expected;
        const char *shown;
        // True when the commit must report exactly one change, false when it must report none.
        bool changed;
    };
    // Typed text is scaled, rounded or snapped, then held to the range. Gain "1.26" is 12.6 tenths
    // and becomes 13; "-30" is -300 and stops at -240. Frequency "5" is 50 and rises to 197. Q
    // "500" is 50000 and stops at 12800. A frequency between two table entries goes to the upper
    // one, so "100.5" becomes 101.0 Hz.
    const Case cases[] = {
        { 1, 0, 1000, "101.04", 1010, "101", true },
        { 1, 0, 1000, "abc", 1000, "100", false },
        { 1, 0, 1000, "5", 197, "19.7", true },
        { 1, 0, 1000, "99999", 202000, "20200", true },
        { 1, 0, 1010, "100.5", 1010, "101", false }, // snaps to the value it already has
        { 0, 0, 30, "3", 30, "3.0", false },
        { 0, 0, 30, "-30", -240, "-24.0", true },
        { 0, 0, 30, "1.26", 13, "1.3", true },
        { 0, 0, 30, "", 30, "3.0", false },
        { 0, 0, 30, " +1e1 ", 100, "10.0", true }, // blanks and a plus sign, as the tool reads them
        { 0, 0, 30, "inf", 30, "3.0", false }, // not a finite number: put back, not the top
        { 0, 0, 30, "-inf", 30, "3.0", false },
        { 0, 0, 30, "nan", 30, "3.0", false },
        { 1, 0, 1000, "infinity", 1000, "100", false },
        { 2, 0, 100, "1.23", 123, "1.23", true }, // not snapped to the Q table
        { 2, 0, 100, "500", 12800, "128.00", true },
        { 2, 1, 40, "5", 200, "2.00", true }, // a shelf's Q stops at 2.00
        { 2, 0, 100, "1", 100, "1.00", false },
    };
    for (const Case &c : cases) {
        // A new panel for each case, so focus, text and the change log do not carry over.
        PanelFixture f(1);
        ASSERT_TRUE(f.show());
        model::EqBand &band = f.bands[0];
        band.type = c.type;
        // Points at the one value this row edits. The Q row writes q for type 0 and sq for a
        // shelf.
        int *field = c.row == 0 ? &band.gain
            : c.row == 1        ? &band.frequency
                                : (c.type == 0 ? &band.q : &band.sq);
        *field = c.start;
        // Puts the start value into the box before typing, because the band was changed behind the
        // panel's back.
        f.panel.checkChanges();
        EqEditInput *input = f.panel.bar(0)->input(c.row);
        f.type(input, QString::fromUtf8(c.text));
        EXPECT_FALSE(input->hasFocus()) << c.text;
        EXPECT_EQ(*field, c.expected) << c.text;
        EXPECT_EQ(input->text().toStdString(), c.shown) << c.text;
        EXPECT_EQ(f.changes.size(), c.changed ? 1u : 0u) << c.text;
    }
}

TEST(EqEditInput, FocusSelectsAllAndArrowsAndWheelStep)
{
    PanelFixture f(2);
    ASSERT_TRUE(f.show());
    EqEditInput *freq = f.panel.bar(1)->input(1);
    QTest::mouseClick(freq, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
    QTest::qWait(1);
    EXPECT_EQ(freq->selectedText(), QStringLiteral("200"));

    // The arrows step and are consumed, so the page never sees them.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // Sent by hand because the test needs the event object afterwards, to ask whether it was
    // accepted.
    QApplication::sendEvent(freq, &up);
    EXPECT_TRUE(up.isAccepted());
    EXPECT_EQ(f.bands[1].frequency, 2060);
    QTest::keyClick(freq, Qt::Key_Left);
    QTest::keyClick(freq, Qt::Key_Left);
    // The frequency moves through a table that 200.0 Hz is not on, so Up gives 206.0 Hz and two
    // steps Left end at 198.0 Hz instead of passing through the start value.
    EXPECT_EQ(f.bands[1].frequency, 1980);
    EXPECT_EQ(freq->text(), QStringLiteral("198"));

    EqEditInput *gain = f.panel.bar(1)->input(0);
    EXPECT_TRUE(wheel(gain, -120));
    EXPECT_EQ(f.bands[1].gain, -1);
    EXPECT_EQ(gain->text(), QStringLiteral("-0.1"));
    EXPECT_EQ(f.changes, (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(freq->focusPolicy(), Qt::ClickFocus); // out of the tab order
}

TEST(EqPanel, SelectionFlowsBetweenBarsAndCurve)
{
    PanelFixture f(4);
    EqCurveView curve(f.services);
    std::vector<model::EqBand *> list;
    for (model::EqBand &band : f.bands)
        list.push_back(&band);
    // Both views get pointers to the same bands, so an edit made on the curve is already in the
    // data that the bars read.
    curve.setInfoList(list);
    // The owning panel's part: one selected position for both.
    QObject::connect(&f.panel, &EqPanel::eqIndexChange, &curve, [&](int position) {
        f.panel.setEqIndex(position);
        curve.setIndex(position);
    });
    QObject::connect(&curve, &EqCurveView::indexChange, &f.panel,
        [&](int position) { f.panel.setEqIndex(position); });
    ASSERT_TRUE(f.show());

    // Type 0 is already chosen on a new band, so this click is about selecting the bar.
    QTest::mouseClick(f.panel.bar(2)->typeIcon(0), Qt::LeftButton);
    EXPECT_EQ(f.indexes.front(), 2);
    EXPECT_EQ(f.panel.eqIndex(), 2);
    EXPECT_TRUE(f.panel.bar(2)->isActive());
    EXPECT_FALSE(f.panel.bar(0)->isActive());
    EXPECT_EQ(curve.activeId(), 2);
    EXPECT_EQ(f.panel.bar(2)->slider()->thumbColor(), QColor(0xff, 0x47, 0x13));

    curve.setFocus();
    QTest::keyClick(&curve, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.panel.eqIndex(), 3);
    EXPECT_TRUE(f.panel.bar(3)->isActive());

    // Edits on the curve show in the bars at the next check.
    QTest::keyClick(&curve, Qt::Key_Up);
    EXPECT_EQ(f.panel.bar(3)->input(0)->text(), QStringLiteral("0.0"));
    f.panel.checkChanges();
    EXPECT_EQ(f.panel.bar(3)->input(0)->text(), QStringLiteral("0.1"));
    EXPECT_EQ(f.panel.bar(3)->slider()->value(), 1);

    // The dance look turns the active thumb purple.
    f.services.setLook(EqLook::Dance);
    f.panel.checkChanges();
    EXPECT_EQ(f.panel.bar(3)->slider()->thumbColor(), QColor(0x85, 0x03, 0x7e));
}

TEST(EqPanel, NamesBarsAndGivesTheScaleToTheFirstOnly)
{
    PanelFixture f(3);
    f.bands[1].name = "Sub";
    std::vector<model::EqBand *> list;
    for (model::EqBand &band : f.bands)
        list.push_back(&band);
    int resets = 0;
    // Connected after the fixture has loaded its first list, so only the second load is counted.
    QObject::connect(&f.panel, &EqPanel::bandsReset, &f.panel, [&resets] { ++resets; });
    f.panel.setEqInfoList(list);
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(f.panel.barCount(), 3);
    EXPECT_TRUE(f.panel.bar(0)->showLeftLabel());
    EXPECT_FALSE(f.panel.bar(1)->showLeftLabel());
    EXPECT_EQ(f.panel.bar(1)->findChild<QLabel *>()->text(), QStringLiteral("Sub"));
    // A band with no name is titled by its position counted from 1, so index 2 reads "3".
    EXPECT_EQ(f.panel.bar(2)->findChild<QLabel *>()->text(), QStringLiteral("3"));
}

TEST(EqEditInput, EscapeThrowsTheTypingAwayInEveryRow)
{
    PanelFixture f(1);
    ASSERT_TRUE(f.show());
    model::EqBand &band = f.bands[0];
    band.gain = 30;
    f.panel.checkChanges();
    const model::EqBand before = band;
    for (int row = 0; row < 3; ++row) {
        EqEditInput *input = f.panel.bar(0)->input(row);
        const QString shown = input->text();
        QTest::mouseClick(input, Qt::LeftButton);
        QTest::qWait(1);
        input->selectAll();
        // "5" is valid in each of the three rows, so committing it would alter the band. Unchanged
        // values therefore prove that Escape discards the text.
        QTest::keyClicks(input, QStringLiteral("5"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(input, &escape);
        EXPECT_TRUE(escape.isAccepted()) << row;
        EXPECT_FALSE(input->hasFocus()) << row;
        EXPECT_EQ(input->text(), shown) << row;
    }
    EXPECT_EQ(band.gain, before.gain);
    EXPECT_EQ(band.frequency, before.frequency);
    EXPECT_EQ(band.q, before.q);
    EXPECT_TRUE(f.changes.empty());
}

// Boxes too narrow for five digits shrink their type, and every frequency box shrinks it alike:
// 100, 1000 and 16000 Hz side by side are of one size.
TEST(EqEditInput, FrequencyBoxesKeepOneTypeSizeForThreeToFiveDigits)
{
    PanelFixture f(16);
    const int hertz[] = { 100, 1000, 16000, 250, 2500, 12500 };
    // Times ten turns hertz into the stored tenths. The six values repeat over the 16 bands, so
    // boxes with three, four and five digits stand side by side.
    for (std::size_t i = 0; i < f.bands.size(); ++i)
        f.bands[i].frequency = hertz[i % std::size(hertz)] * 10;
    f.panel.resize(560, 300);
    ASSERT_TRUE(f.show());
    f.panel.checkChanges();
    // Lets pending layout and resize events finish before the font sizes are read.
    QApplication::processEvents();
    std::set<int> sizes;
    for (int i = 0; i < 16; ++i) {
        const EqEditInput *box = f.panel.bar(i)->input(1);
        // QFontInfo tells the size of the font really in use, where QFont tells the one asked for.
        // The set keeps distinct sizes, so one entry means that all boxes agree.
        sizes.insert(QFontInfo(box->font()).pixelSize());
    }
    EXPECT_EQ(sizes.size(), 1u) << *sizes.begin() << " … " << *sizes.rbegin();
    // The case is the narrow one: the type is smaller than the panel's.
    EXPECT_LT(*sizes.rbegin(), QFontInfo(f.panel.bar(2)->font()).pixelSize());
}
