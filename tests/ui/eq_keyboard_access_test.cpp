/*
 * Drives the equaliser curve and its bars by key presses, clicks and accessibility calls, then
 * checks what the widgets report and what was stored. Each test builds its own rig. Where an edit
 * has to travel, the test makes it on a widget, waits for the link to settle and only then reads
 * the processor's tree, in some tests the service's tree as well. Stored gains and frequencies are
 * integers in tenths, while the accessibility values are in decibels and hertz, hence the many
 * divisions by 10.0.
 */
#include "model/eq/eqband.h"
#include "tests/support/panelfixture.h"
#include "ui/controls/controlstyle.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/curve/eqhandlestate.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqeditinput.h"
#include "ui/eq/eqpanel.h"
#include "ui/eq/eqtypeicon.h"
#include "ui/panels/musicpanel.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessibleActionInterface>
#include <QCheckBox>

#include <gtest/gtest.h>

using namespace paneltest;
using Rig = PanelRig<ui::MusicPanel>;

namespace {

// A missing field or one of another type is recorded as a non-fatal failure with its path, and a
// default band is returned. The caller therefore runs on, and its later comparisons are made
// against that default.
model::EqBand bandOf(const model::ParameterTree &tree, const std::string &path)
{
    const auto field = std::dynamic_pointer_cast<model::EqField>(tree.field(path));
    EXPECT_NE(field, nullptr) << path;
    return field ? field->value : model::EqBand {};
}

// Positions count from zero, so the last band is "music.eq.14". The names a reader hears count
// from one.
std::string bandPath(int position)
{
    return "music.eq." + std::to_string(position);
}

// Ordinals 0 to 14 are the bands, 15 is the high-pass and 16 the low-pass. The result is null if
// the curve has no accessibility interface.
QAccessibleInterface *handle(Rig &rig, int ordinal)
{
    QAccessibleInterface *curve = QAccessible::queryAccessibleInterface(rig.panel->curve());
    return curve ? curve->child(ordinal) : nullptr;
}

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Keys pressed on the focused curve, then the band (or filter) that must have reached the
// processor, as a function of what the processor held before.
struct KeyCase
{
    const char *name;
    // The band selected before the keys (as the panel selects one), or -1 to go on from the
    // previous case.
    int start;
    // Sent in order with no settling between them, so only the end result of the whole sequence is
    // compared.
    std::vector<Key> keys;
    std::string path;
    // Applied to the processor's tree before and after the keys, and to the service's tree after
    // them, so it must depend on nothing but the tree it is given.
    std::function<int(const model::ParameterTree &)> read;
    std::function<int(int before)> expected;
};

} // namespace

// The cases share one rig and run in order, each starting from the values and selection the last
// one left. Band 14 is selected first, and eleven presses of Ctrl+Left then lead to 14 - 11 = band
// 3, which the case after that still uses. Moving a case or putting one in between changes what a
// start of -1 means.
TEST(CurveKeyboard, KeysMoveTheSelectedHandleAndReachTheProcessor)
{
    Rig rig(0);
    ui::EqCurveView *curve = rig.panel->curve();
    rig.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.panel.get()));
    curve->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([curve] { return curve->hasFocus(); }));
    // The path is captured by value because the returned reader is stored in the case table and
    // outlives this call.
    const auto gain = [](const std::string &path) {
        return [path](const model::ParameterTree &t) { return bandOf(t, path).gain; };
    };
    const auto frequency = [](const std::string &path) {
        return [path](const model::ParameterTree &t) { return bandOf(t, path).frequency; };
    };
    const auto hpf = [](const model::ParameterTree &t) { return number(t, "music.hpfFreq"); };
    const auto ctrl = [](Qt::Key key, int times) {
        return std::vector<Key>(std::size_t(times), Key { key, Qt::ControlModifier });
    };
    const auto then = [](std::vector<Key> keys, Key last) {
        keys.push_back(last);
        return keys;
    };
    const auto lpf = [](const model::ParameterTree &t) { return number(t, "music.lpfFreq"); };
    // Gain cases expect a fixed difference in tenths: Up adds 1, which is 0.1 dB, and Page Up adds
    // 10, which is 1 dB. Frequency cases have no fixed difference, so they ask the band table for
    // the neighbour of the old value, with 1 for up and -1 for down.
    const std::vector<KeyCase> cases = {
        { "Up on band 14", 14, { { Qt::Key_Up } }, bandPath(14), gain(bandPath(14)),
            [](int b) { return b + 1; } },
        { "Page Up is ten gain steps", -1, { { Qt::Key_PageUp } }, bandPath(14), gain(bandPath(14)),
            [](int b) { return b + 10; } },
        { "Ctrl+Left eleven times to band 3, Page Down", -1,
            then(ctrl(Qt::Key_Left, 11), { Qt::Key_PageDown }), bandPath(3), gain(bandPath(3)),
            [](int b) { return b - 10; } },
        { "Right steps band 3 one table entry up", -1, { { Qt::Key_Right } }, bandPath(3),
            frequency(bandPath(3)), [](int b) { return model::EqBand::nearestFrequency(b, 1); } },
        { "Ctrl+Left from band 0 to the high-pass, Right steps it up", 0,
            then(ctrl(Qt::Key_Left, 1), { Qt::Key_Right }), "music.hpfFreq", hpf,
            [](int b) { return model::EqBand::nearestFrequency(b, 1); } },
        { "Ctrl+Right from band 14 to the low-pass, Left steps it down", 14,
            then(ctrl(Qt::Key_Right, 1), { Qt::Key_Left }), "music.lpfFreq", lpf,
            [](int b) { return model::EqBand::nearestFrequency(b, -1); } },
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, since earlier cases have already changed the tree: Page Up on
        // band 14 starts from the gain that Up left, so the two together raise it by 11.
        const int before = c.read(rig.processorTree());
        if (c.start >= 0)
            curve->setIndex(c.start);
        for (const Key &key : c.keys)
            QTest::keyClick(curve, key.key, key.modifiers);
        ASSERT_TRUE(rig.link.settle());
        const int want = c.expected(before);
        // If the expected value equalled the old one, a key that did nothing would pass as well.
        // This matters for the table steps, where the result comes from a lookup.
        ASSERT_NE(want, before);
        EXPECT_EQ(c.read(rig.processorTree()), want);
        EXPECT_EQ(c.read(rig.link.service.info()), want);
    }
    // Band 3's bar follows the keys made on the curve.
    EXPECT_EQ(rig.panel->eqPanel()->bar(3)->slider()->value(),
        bandOf(rig.link.service.info(), bandPath(3)).gain);
}

// Walks the children by ordinal and checks that the links agree both ways: the parent is the
// curve, and looking a child up gives back the ordinal it was fetched with.
TEST(CurveAccessibility, EveryHandleIsAChildWithItsBandAsValue)
{
    Rig rig(0);
    ui::EqCurveView *curve = rig.panel->curve();
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(curve);
    ASSERT_NE(view, nullptr);
    // Fifteen bands, then the high-pass and the low-pass.
    ASSERT_EQ(view->childCount(), 17);
    for (int ordinal = 0; ordinal < view->childCount(); ++ordinal) {
        QAccessibleInterface *child = view->child(ordinal);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->role(), QAccessible::Slider);
        EXPECT_EQ(child->parent()->object(), curve);
        EXPECT_EQ(view->indexOfChild(child), ordinal);
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << ordinal;
        ASSERT_NE(child->valueInterface(), nullptr);
    }

    const model::EqBand band4 = bandOf(rig.link.service.info(), bandPath(4));
    const QString value = handle(rig, 4)->text(QAccessible::Value);
    // The band at position 4 is the fifth, so its name is "5".
    EXPECT_EQ(handle(rig, 4)->text(QAccessible::Name), QStringLiteral("5"));
    EXPECT_TRUE(value.startsWith(QString::number(band4.frequency / 10.0, 'f', 1) + u" Hz, "))
        << value.toStdString();
    // The text runs frequency, gain, Q. A stored gain of -35 would have to appear as "-3.5 dB, ".
    EXPECT_TRUE(value.contains(QString::number(band4.gain / 10.0, 'f', 1) + u" dB, "));
    EXPECT_TRUE(value.endsWith(u" Q"));
    // Focused, a reader speaks the gain as a number and the whole hint as the description.
    EXPECT_DOUBLE_EQ(
        handle(rig, 4)->valueInterface()->currentValue().toDouble(), band4.gain / 10.0);
    EXPECT_EQ(handle(rig, 4)->text(QAccessible::Description), value);
    EXPECT_EQ(handle(rig, 15)->text(QAccessible::Name), ui::text::text(u"hpf"));
    EXPECT_EQ(handle(rig, 16)->text(QAccessible::Name), ui::text::text(u"lpf"));
}

// Values are set on handles that were not selected first. The window is made active at the start
// because the focus check further down depends on it.
TEST(CurveAccessibility, ValuesAndPressesTravelLikeAUsersEdit)
{
    Rig rig(0);
    ui::EqCurveView *curve = rig.panel->curve();
    rig.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.panel.get()));
    const int gainBefore = bandOf(rig.processorTree(), bandPath(6)).gain;
    // Picks a target that differs from the present gain, so that an ignored request cannot pass:
    // 55 normally, 56 if the band already holds 55.
    const int wanted = gainBefore == 55 ? 56 : 55;
    // Decibels and hertz, as the handle's hint shows them.
    handle(rig, 6)->valueInterface()->setCurrentValue(wanted / 10.0);
    // Beyond the band's limit: clamped to it, as a drag is.
    handle(rig, 9)->valueInterface()->setCurrentValue(1000);
    // The high-pass takes a frequency and snaps it up to the table.
    handle(rig, 15)->valueInterface()->setCurrentValue(100.5);
    ASSERT_TRUE(rig.link.settle());
    const model::ParameterTree stored = rig.processorTree();
    EXPECT_EQ(bandOf(stored, bandPath(6)).gain, wanted);
    // The request for 1000 dB must end up stored as the maximum the handle itself reports.
    EXPECT_DOUBLE_EQ(bandOf(stored, bandPath(9)).gain / 10.0,
        handle(rig, 9)->valueInterface()->maximumValue().toDouble());
    // 100.5 Hz is 1005 in tenths. The next check makes sure 1005 is not itself a table entry, as
    // otherwise no snapping would be tested.
    EXPECT_EQ(number(stored, "music.hpfFreq"), model::EqBand::nearestFrequency(1005));
    EXPECT_NE(model::EqBand::nearestFrequency(1005), 1005);

    QAccessibleInterface *eleven = handle(rig, 11);
    ASSERT_NE(eleven->actionInterface(), nullptr);
    // One focus action has to do three things: select the handle on the curve, make the matching
    // bar active and give the curve the keyboard focus.
    eleven->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(curve->index(), 11);
    EXPECT_TRUE(rig.panel->eqPanel()->bar(11)->isActive());
    EXPECT_TRUE(eleven->state().selected);
    EXPECT_FALSE(handle(rig, 6)->state().selected);
    ASSERT_TRUE(QTest::qWaitFor([curve] { return curve->hasFocus(); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(curve)->focusChild(), eleven);
    // The keys now move the handle a reader selected.
    const int elevenBefore = bandOf(rig.processorTree(), bandPath(11)).gain;
    // Nothing sets the index here, so the press can only land on band 11 through the selection the
    // focus action made. One press lowers the gain by one tenth.
    QTest::keyClick(curve, Qt::Key_Down);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(bandOf(rig.processorTree(), bandPath(11)).gain, elevenBefore - 1);
}

TEST(CurveAccessibility, AutoEqRefusesValuesAndMarksHandlesDisabled)
{
    Rig rig(0);
    // The mode has to settle before the starting gain is read and the edits are tried, so that
    // they meet a panel already in this mode.
    rig.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(rig.link.settle());
    const int before = bandOf(rig.processorTree(), bandPath(2)).gain;
    EXPECT_TRUE(handle(rig, 2)->state().disabled);
    // Asks for 2 dB more than the band holds, so an accepted value would show up as a difference
    // of 20.
    handle(rig, 2)->valueInterface()->setCurrentValue((before + 20) / 10.0);
    rig.panel->curve()->setFocus();
    QTest::keyClick(rig.panel->curve(), Qt::Key_PageUp);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(bandOf(rig.processorTree(), bandPath(2)).gain, before);
    // The service's tree is checked too, because a change kept on this side alone would not show
    // in the processor's.
    EXPECT_EQ(bandOf(rig.link.service.info(), bandPath(2)).gain, before);
}

// The expected names come from the same text lookup under the same language, so the loop proves
// that the widgets follow a switch. The literals after it prove that the two languages really give
// different words.
TEST(BarAccessibility, SlidersBoxesAndBypassAreNamedPerBandAndFollowTheLanguage)
{
    Rig rig(0);
    ui::text::TextService texts;
    for (const ui::text::Language language : { ui::text::Language::En, ui::text::Language::Zh }) {
        texts.setLanguage(language);
        // The switch reaches the widgets as posted events.
        QApplication::processEvents();
        ui::EqBar *bar = rig.panel->eqPanel()->bar(2);
        const auto name = [](QWidget *w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        // Bar 2 is the third band, so the number after the translated word is 3.
        EXPECT_EQ(name(bar->slider()), ui::text::text(u"eq.gain") + u" 3")
            << name(bar->slider()).toStdString();
        EXPECT_EQ(name(bar->input(0)), ui::text::text(u"eq.gain") + u" 3");
        EXPECT_EQ(name(bar->input(1)), ui::text::text(u"eq.freq") + u" 3");
        EXPECT_EQ(name(bar->input(2)), ui::text::text(u"eq.q") + u" 3");
        EXPECT_EQ(name(bar->bypassBox()), ui::text::text(u"eq.bypass") + u" 3");
        EXPECT_EQ(name(bar->typeIcon(0)),
            ui::text::text(u"a11y.eqType", { { QStringLiteral("band"), QStringLiteral("3") } })
                + u" PEQ");
        EXPECT_EQ(name(rig.panel->curve()), ui::text::text(u"a11y.eqCurve"));
    }
    // Chinese is the last language of the loop and is still in force here.
    EXPECT_EQ(ui::text::text(u"a11y.eqType", { { QStringLiteral("band"), QStringLiteral("3") } }),
        QStringLiteral("类型 3"));
    // The lookup is a free function that sees the language set through this object, so the setting
    // is shared. English is put back before the test ends.
    texts.setLanguage(ui::text::Language::En);
    EXPECT_EQ(ui::text::text(u"eq.gain"), QStringLiteral("Gain"));
}

// A frequency of 0 means the filter is off. The frequencies are set straight on the curve and read
// back from its handle, so nothing has to settle.
TEST(CurveAccessibility, ASwitchedOffFilterReadsOffWithAValueInItsRange)
{
    Rig rig(0);
    ui::EqCurveView *curve = rig.panel->curve();
    QAccessibleInterface *highPass = handle(rig, 15);
    ASSERT_NE(highPass, nullptr);
    curve->setHpfFreq(0);
    QAccessibleValueInterface *value = highPass->valueInterface();
    EXPECT_EQ(highPass->text(QAccessible::Value), QStringLiteral("OFF"));
    // While the filter is off the numeric value still lies within the range and cannot tell a
    // reader so. The description carries the word instead, and is empty again once a frequency is
    // set.
    EXPECT_EQ(highPass->text(QAccessible::Description), QStringLiteral("OFF"));
    EXPECT_GE(value->currentValue().toDouble(), value->minimumValue().toDouble());
    EXPECT_LE(value->currentValue().toDouble(), value->maximumValue().toDouble());
    // A reader speaks the number in hertz, with the decimals the hint shows.
    curve->setHpfFreq(1000);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 100);
    // The step follows the decimals shown: 1000 tenths reads as 100 Hz with a step of 1, while 253
    // reads as 25.3 Hz with a step of 0.1.
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 1);
    EXPECT_EQ(highPass->text(QAccessible::Value), QStringLiteral("100 Hz"));
    EXPECT_EQ(highPass->text(QAccessible::Description), QString());
    curve->setHpfFreq(253);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 25.3);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 0.1);
}

TEST(BarAccessibility, GainSliderValueIsSettableExceptWhileBypassed)
{
    Rig rig(0);
    ui::EqBar *bar = rig.panel->eqPanel()->bar(5);
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(bar->slider());
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    // Decibels, as the bar's box shows the gain and a reader speaks it.
    EXPECT_DOUBLE_EQ(slider->valueInterface()->minimumValue().toDouble(), -24);
    EXPECT_DOUBLE_EQ(slider->valueInterface()->maximumValue().toDouble(), 12);
    EXPECT_DOUBLE_EQ(slider->valueInterface()->minimumStepSize().toDouble(), 0.1);
    const int before = bandOf(rig.processorTree(), bandPath(5)).gain;
    // Again a target that differs from the present gain: -3.5 dB, or -3.6 dB if the band already
    // holds -3.5.
    const int wanted = before == -35 ? -36 : -35;
    slider->valueInterface()->setCurrentValue(wanted / 10.0);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(bandOf(rig.processorTree(), bandPath(5)).gain, wanted);
    EXPECT_DOUBLE_EQ(slider->valueInterface()->currentValue().toDouble(), wanted / 10.0);
    EXPECT_EQ(slider->text(QAccessible::Value), QString::number(wanted / 10.0, 'f', 1) + u" dB");
    // Setting a value through the bar's slider also selects that band on the curve.
    EXPECT_EQ(rig.panel->curve()->index(), 5);

    QTest::mouseClick(bar->bypassBox(), Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());
    ASSERT_TRUE(bandOf(rig.processorTree(), bandPath(5)).isBypassed());
    // With a gain of -35 this asks for -2.8 dB, well inside the range, so an unchanged gain comes
    // from the bypass and not from clamping.
    slider->valueInterface()->setCurrentValue((wanted + 7) / 10.0);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(bandOf(rig.processorTree(), bandPath(5)).gain, wanted);
}

TEST(CurveFocus, AFocusedCurveShowsAnAccentFrame)
{
    Rig rig(0);
    ui::EqCurveView *curve = rig.panel->curve();
    rig.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.panel.get()));
    // Renders the curve and counts accent pixels in the second row from the top, leaving out four
    // at each end so that the corners don't count.
    const auto topEdgeAccent = [curve] {
        const QImage picture = curve->grab().toImage();
        int count = 0;
        for (int x = 4; x < picture.width() - 4; ++x)
            count += picture.pixelColor(x, 1) == ui::ControlStyle::kAccent ? 1 : 0;
        return count;
    };
    // Activating the window may already have given the curve the focus, so it is cleared to get a
    // true unfocused picture first.
    curve->clearFocus();
    ASSERT_FALSE(curve->hasFocus());
    EXPECT_EQ(topEdgeAccent(), 0);
    curve->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([curve] { return curve->hasFocus(); }));
    // Asks for more than half the width, so a few accent pixels from something else near the edge
    // would not pass as a frame. A curve 400 wide needs at least 201.
    EXPECT_GT(topEdgeAccent(), curve->width() / 2);
}
