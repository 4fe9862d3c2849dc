#include "model/eq/eqband.h"
#include "model/eq/eqtables.h"
#include "tests/support/panelfixture.h"
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "tests/ui/panelchecks.h"
#include "tests/ui/shellpage.h"
#include "ui/base/loadingservice.h"
#include "ui/base/textscale.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/selector.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqhistory.h"
#include "ui/eq/eqpanel.h"
#include "ui/eq/qtdebouncetimer.h"
#include "ui/panels/channelpanels.h"
#include "ui/panels/effectpanel.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/panels/reverbadvancedsettings.h"
#include "ui/panels/reverbmodels.h"
#include "ui/shell/panelarea.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessibleActionInterface>
#include <QCoroFuture>
#include <QFuture>
#include <QLayout>
#include <QPromise>
#include <QSignalSpy>
#include <QStackedWidget>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>

using namespace paneltest;
using ui::EffectPanel;
using Rig = PanelRig<EffectPanel>;

namespace {

// The 13 members a reverb model sets, in walk order.
const char *const kReverbMembers[] = { "revHpfFreq", "revLpfFreq", "revHDamping", "revPreDelay",
    "revRefDelay", "revRefHDamping", "revLateDelay", "revTime", "revLateHDamping", "revSpace",
    "revDensity", "revRefVol", "revLateVol" };

// The effect panel on the whole stack, with a state of its own that outlives the panel, and a
// count of the parameter writes the processor took.
struct EffectRig
{
    // The handler keeps a pointer to this object, which must therefore stay where it was built for
    // as long as the processor can call it.
    explicit EffectRig(int singMode = 0)
        : rig(singMode, state)
    {
        rig.link.processor->setStateChangedHandler(
            [this](const sim::ProcessorState &) { ++writes; });
    }

    // Waits until every write is answered; the writes taken since the last call.
    int settledWrites()
    {
        // Waits first, because a write still on its way would be missed here and counted in the
        // next step. The exchange reads and clears the counter in one atomic step, so no write is
        // lost between the two.
        EXPECT_TRUE(rig.link.settle());
        return writes.exchange(0);
    }

    // The session's effect section, which the controls show. It can differ from what the processor
    // holds, and several tests check exactly that difference.
    model::ParamNode &effect() { return *rig.link.service.info().section("effect"); }
    model::ReverbPresets &presets() { return rig.link.service.trees().reverbPresets(); }
    EffectPanel &panel() { return *rig.panel; }

    template<typename Control> Control *control(const char *path) const
    {
        return rig.control<Control>(path);
    }

    // Stores values on the processor behind the panel's back.
    void overwriteProcessor(const std::function<void(model::ParameterTree &)> &change)
    {
        overwriteSection(rig, "effect", 3, change);
    }

    // The counter and the panel state stand before the rig, so they are still alive while the rig,
    // which is destroyed first, goes down. The counter is atomic, so the handler may run on
    // another thread than the test.
    std::atomic<int> writes { 0 };
    ui::EffectPanelState state;
    Rig rig;
};

// The reverb members of a record (a preset or the effect section), levels as phase × 250 + num.
std::vector<int> reverbValues(const model::ParamNode &record)
{
    // The result follows the order of kReverbMembers, so two records can be compared as plain
    // vectors. A level with phase 1 and num 80 becomes 1 × 250 + 80 = 330, which keeps it apart
    // from phase 0 as long as num stays under 250.
    std::vector<int> values;
    for (const char *member : kReverbMembers) {
        const model::ParamNode *node = record.child(member);
        if (!node || !node->field()) {
            // The failure is recorded but the walk goes on, so the remaining members are still
            // gathered and the vector comes out shorter.
            ADD_FAILURE() << "no member " << member;
            continue;
        }
        const model::FieldPtr &field = node->field();
        if (const auto *value = model::asValueField(field.get()))
            values.push_back(value->value);
        else if (const auto level = std::dynamic_pointer_cast<model::LevelField>(field))
            values.push_back(level->phase * 250 + level->num);
    }
    return values;
}

// Gives -1 when the path names no level field. That matches neither polarity, so a wrong path
// fails a comparison with 0 or 1.
int phase(const model::ParameterTree &tree, const std::string &path)
{
    const auto level = tree.fieldAs<model::LevelField>(path);
    return level ? level->phase : -1;
}

// The table's neighbours of a frequency, and where typed hertz land.
std::int32_t above(std::int32_t frequency)
{
    // Frequencies are in tenths of hertz. Going over to the table's code, one step on and back
    // gives the next entry, which is where a single Up key should take a frequency slider.
    return model::frequencyFromCode(model::codeFromFrequency(frequency) + 1);
}

std::int32_t below(std::int32_t frequency)
{
    return model::frequencyFromCode(model::codeFromFrequency(frequency) - 1);
}

std::int32_t snapped(std::int32_t frequency)
{
    // There and back through the code gives the table entry that stands for the frequency, so
    // tests can type round hertz without knowing the table's own numbers.
    return model::frequencyFromCode(model::codeFromFrequency(frequency));
}

ui::SliderControl *slider(Rig &rig, const char *path)
{
    return rig.control<ui::SliderControl>(path);
}

ui::EqBar *bar(Rig &rig, int position)
{
    return rig.panel->eqPanel()->bar(position);
}

void clickType(Rig &rig, int type)
{
    QTest::mouseClick(rig.panel->eqTypeSelector()->widgetAt(type), Qt::LeftButton);
    // An ASSERT in a helper leaves only the helper, so after a failed selection the calling test
    // still runs on.
    ASSERT_EQ(rig.panel->selectedEqType(), type);
}

// Takes the panel and not the rig, so it also serves panels made by the factory or by a device
// page. The outcome is not checked here, and after a click on model 0 the sending goes on once
// this has returned.
void clickModel(EffectPanel &panel, int model)
{
    QTest::mouseClick(panel.modelSelector()->widgetAt(model), Qt::LeftButton);
}

// Null while no dialog is open or when its content is of another type. The slider lookup below
// passes that null on, so a test must open the dialog first.
ui::ReverbAdvancedSettings *advanced(Rig &rig)
{
    ui::ShellDialog *dialog = rig.panel->advancedSettingsDialog();
    return dialog ? qobject_cast<ui::ReverbAdvancedSettings *>(dialog->content()) : nullptr;
}

ui::SliderControl *advancedSlider(Rig &rig, const char *path)
{
    // The dialog's controls are registered with the builder of its own content, so they are looked
    // up there and not through the rig.
    ui::ReverbAdvancedSettings *settings = advanced(rig);
    return settings
        ? qobject_cast<ui::SliderControl *>(settings->builder().control(QString::fromUtf8(path)))
        : nullptr;
}

// The future comes by value, so the coroutine's frame holds its own copy and can go on waiting
// after the calling function has returned.
QCoro::Task<> awaitGate(QFuture<void> gate)
{
    co_await gate;
}

// A pause that lasts until the test ends it, and remembers how long it was asked to last.
struct ManualPause
{
    // The promise is started here and finished in release. The destructor releases too, so a test
    // that ends early leaves no coroutine waiting on the gate.
    ManualPause() { m_gate.start(); }
    ~ManualPause() { release(); }

    // The returned function points back to this object, so it may be called only while the object
    // lives. It notes the duration without waiting for it. Once released, the gate stays open and
    // later pauses end at once.
    ui::ReverbModels::Pause pause()
    {
        return [this](std::chrono::milliseconds duration) {
            asked = duration;
            return awaitGate(m_gate.future());
        };
    }
    void release()
    {
        // Tests release by hand and the destructor calls this again, so the flag keeps the promise
        // from being finished twice.
        if (!m_released)
            m_gate.finish();
        m_released = true;
    }

    // Stays empty until a pause is asked for, so it can also show that a change of model asked for
    // none.
    std::optional<std::chrono::milliseconds> asked;

private:
    QPromise<void> m_gate;
    bool m_released = false;
};

// Shows the page's effect tab with the given EQ type chosen; null when it has no effect panel.
EffectPanel *effectTab(shelltest::ShellPage &f, int type)
{
    f.page->setSelectedTabIndex(3);
    auto *panel = f.page->panelArea()->findChild<EffectPanel *>();
    if (panel)
        panel->setSelectedEqType(type);
    return panel;
}

} // namespace

// Every control of the panel, echo settings, reverb settings and the three EQs with their bypass
// flags, in the sing and the dance family (which share the effect section).
TEST(EffectPanel, EveryControlSendsItsFieldInSingAndDance)
{
    // The rows run on one panel and their order counts: the EQ bars and the bypass button act on
    // the selected type, which is the echo EQ until a row clicks another tab. Expected numbers are
    // in stored units: -10 typed for the right delay is -10 + 50 = 40, 155 Hz is 1550 and lands on
    // 1570, and 1234 for the reverb time is 123.
    const std::vector<Edit<EffectPanel>> edits = {
        { "Echo Vol typed", "effect.echoEffVol",
            [](Rig &r) { type(slider(r, "effect.echoEffVol"), QStringLiteral("150")); }, 150 },
        { "Dry vol wheel up", "effect.echoDirectVol",
            [](Rig &r) { EXPECT_TRUE(wheel(slider(r, "effect.echoDirectVol"), 120)); }, 1 },
        { "Hi-Pass typed 155 Hz snaps up", "effect.echoHpfFreq",
            [](Rig &r) { type(slider(r, "effect.echoHpfFreq"), QStringLiteral("155")); }, 1570 },
        { "PreDelay Up key", "effect.echoPreDelay",
            [](Rig &r) { QTest::keyClick(slider(r, "effect.echoPreDelay"), Qt::Key_Up); }, 1 },
        { "Lo-Pass Down key from the top", "effect.echoLpfFreq",
            [](Rig &r) { QTest::keyClick(slider(r, "effect.echoLpfFreq"), Qt::Key_Down); },
            below(202000) },
        { "Delay accessibility value", "effect.echoDelay",
            [](Rig &r) { setAccessibleValue(slider(r, "effect.echoDelay"), 321); }, 321 },
        { "Repeat typed", "effect.echoRep",
            [](Rig &r) { type(slider(r, "effect.echoRep"), QStringLiteral("45")); }, 45 },
        { "Rch Delay typed -10", "effect.echoRDelay",
            [](Rig &r) { type(slider(r, "effect.echoRDelay"), QStringLiteral("-10")); }, 40 },
        { "Damping Up key", "effect.echoHDamping",
            [](Rig &r) { QTest::keyClick(slider(r, "effect.echoHDamping"), Qt::Key_Up); },
            above(59900) },
        { "Rch Pre Delay wheel up", "effect.echoRPreDelay",
            [](Rig &r) { EXPECT_TRUE(wheel(slider(r, "effect.echoRPreDelay"), 120)); }, 1 },
        { "echo EQ band 2 wheel up", "effect.echoEq.2",
            [](Rig &r) { EXPECT_TRUE(wheel(bar(r, 2), 120)); }, 1 },
        { "bypass with echo EQ", "system.echoBypassed",
            [](Rig &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
        { "Rev EQ tab, Rev Vol typed", "effect.revEffVol",
            [](Rig &r) {
                clickType(r, EffectPanel::Reverb);
                type(slider(r, "effect.revEffVol"), QStringLiteral("80"));
            },
            80 },
        { "Dry Vol wheel up", "effect.revDirectVol",
            [](Rig &r) { EXPECT_TRUE(wheel(slider(r, "effect.revDirectVol"), 120)); }, 1 },
        { "Lo-Pass typed 10000 Hz", "effect.revLpfFreq",
            [](Rig &r) { type(slider(r, "effect.revLpfFreq"), QStringLiteral("10000")); },
            snapped(100000) },
        { "Rev PreDelay typed", "effect.revPreDelay",
            [](Rig &r) { type(slider(r, "effect.revPreDelay"), QStringLiteral("100")); }, 100 },
        { "Hi-Pass Up key", "effect.revHpfFreq",
            [](Rig &r) { QTest::keyClick(slider(r, "effect.revHpfFreq"), Qt::Key_Up); },
            above(197) },
        { "Rev Time typed 1234", "effect.revTime",
            [](Rig &r) { type(slider(r, "effect.revTime"), QStringLiteral("1234")); }, 123 },
        { "reverb EQ band 0 wheel up", "effect.revEq.0",
            [](Rig &r) { EXPECT_TRUE(wheel(bar(r, 0), 120)); }, 1 },
        { "bypass with reverb EQ", "system.revBypassed",
            [](Rig &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
        { "Eff EQ tab pressed through accessibility, band 4 wheel up", "effect.effEq.4",
            [](Rig &r) {
                QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(
                    r.panel->eqTypeSelector()->widgetAt(EffectPanel::Effect));
                tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                // The ASSERT leaves only this lambda, so if the tab does not change, the wheel is
                // not turned on another type's bar.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&r] { return r.panel->selectedEqType() == EffectPanel::Effect; }));
                EXPECT_TRUE(wheel(bar(r, 4), 120));
            },
            1 },
        { "bypass with effect EQ", "system.effBypassed",
            [](Rig &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
        { "Large Hall chosen", "effect.revModel",
            [](Rig &r) {
                // Stands last because a named model puts its own numbers over the reverb values
                // typed in earlier rows. It also leaves the reverb type selected, whose bypass
                // flag an earlier row has set, so the curve must still read bypassed after the
                // run.
                clickType(r, EffectPanel::Reverb);
                clickModel(*r.panel, 3);
            },
            3 },
    };
    // Each family gets a fresh rig, so no value left by the first run can make the second one
    // pass.
    for (const int singMode : { 0, 1 }) {
        SCOPED_TRACE(singMode == 0 ? "sing" : "dance");
        EffectRig rig(singMode);
        runEdits(rig.rig, edits);
        // Each type's curve shows its own flag; the last one set is the effect EQ's.
        EXPECT_TRUE(rig.panel().curve()->isBypassed());
    }
}

TEST(EffectPanel, AdvancedSettingsSendTheirFieldsAtOnce)
{
    // Frequencies are typed in hertz and stored in tenths, so 12000 is looked up as 120000 and
    // expected as the table's entry for it. The rows find their sliders in the dialog, which must
    // therefore be open before they run.
    const std::vector<Edit<EffectPanel>> edits = {
        { "early Vol typed past its end stops at 80", "effect.revRefVol",
            [](Rig &r) { type(advancedSlider(r, "effect.revRefVol"), QStringLiteral("95")); }, 80 },
        { "early Damping typed", "effect.revRefHDamping",
            [](Rig &r) {
                type(advancedSlider(r, "effect.revRefHDamping"), QStringLiteral("12000"));
            },
            snapped(120000) },
        { "Ref Delay typed", "effect.revRefDelay",
            [](Rig &r) { type(advancedSlider(r, "effect.revRefDelay"), QStringLiteral("200")); },
            200 },
        { "late Vol wheel up", "effect.revLateVol",
            [](Rig &r) { EXPECT_TRUE(wheel(advancedSlider(r, "effect.revLateVol"), 120)); }, 1 },
        { "late Damping typed", "effect.revLateHDamping",
            [](Rig &r) {
                type(advancedSlider(r, "effect.revLateHDamping"), QStringLiteral("8000"));
            },
            snapped(80000) },
        { "LateDelay accessibility value", "effect.revLateDelay",
            [](Rig &r) { setAccessibleValue(advancedSlider(r, "effect.revLateDelay"), 77); }, 77 },
        { "Space typed", "effect.revSpace",
            [](Rig &r) { type(advancedSlider(r, "effect.revSpace"), QStringLiteral("60")); }, 60 },
        { "Density typed", "effect.revDensity",
            [](Rig &r) { type(advancedSlider(r, "effect.revDensity"), QStringLiteral("50")); },
            50 },
        { "Damping typed", "effect.revHDamping",
            [](Rig &r) { type(advancedSlider(r, "effect.revHDamping"), QStringLiteral("15000")); },
            snapped(150000) },
    };
    EffectRig rig;
    clickType(rig.rig, EffectPanel::Reverb);
    // The advanced button is offered only for model 0, so the click below depends on the rig
    // starting there.
    ASSERT_EQ(rig.panel().modelSelector()->selectedIndex(), 0);
    QTest::mouseClick(rig.panel().advancedButton(), Qt::LeftButton);
    ui::ShellDialog *dialog = rig.panel().advancedSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    // Sixty percent of the window's width in whole pixels: a window 980 wide gives a dialog of
    // 588.
    EXPECT_EQ(dialog->width(), rig.panel().window()->width() * 60 / 100);
    ASSERT_NE(advanced(rig.rig), nullptr);
    runEdits(rig.rig, edits);
    // The panel's own controls see the dialog's edits (the same field).
    EXPECT_EQ(slider(rig.rig, "effect.revHpfFreq")->value(), 197);
}

// Each level with a polarity button stores its phase; the makeup-gain form has none.
TEST(EffectPanel, PolarityButtonsStoreTheLevelsPhase)
{
    struct Case
    {
        const char *path;
        int type; // -1: in the advanced settings
    };
    const Case cases[] = { { "effect.echoEffVol", EffectPanel::Echo },
        { "effect.echoDirectVol", EffectPanel::Echo }, { "effect.revEffVol", EffectPanel::Reverb },
        { "effect.revDirectVol", EffectPanel::Reverb }, { "effect.revRefVol", -1 },
        { "effect.revLateVol", -1 } };
    EffectRig rig;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        ui::DeVolumeSlider *level = nullptr;
        if (c.type >= 0) {
            rig.panel().setSelectedEqType(c.type);
            level = rig.control<ui::DeVolumeSlider>(c.path);
        } else {
            // The early and late levels are looked up in the dialog, so the reverb type is
            // selected and the dialog opened before the search.
            rig.panel().setSelectedEqType(EffectPanel::Reverb);
            rig.panel().openAdvancedSettings();
            level = qobject_cast<ui::DeVolumeSlider *>(advancedSlider(rig.rig, c.path));
        }
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->polarityButton()->isVisibleTo(level));
        // With phase 0 as the known start, the 1 found afterwards must come from the click.
        ASSERT_EQ(phase(rig.rig.processorTree(), c.path), 0);
        QTest::mouseClick(level->polarityButton(), Qt::LeftButton);
        // The count runs from the end of the previous row, so a single write also shows that
        // changing the type or opening the dialog sent nothing.
        EXPECT_EQ(rig.settledWrites(), 1);
        EXPECT_EQ(phase(rig.rig.processorTree(), c.path), 1);
        EXPECT_EQ(level->phase(), 1);
    }
}

// The two settings whose numbers read differently from what is stored.
TEST(EffectPanel, RightDelayAndReverbTimeConvertBothWays)
{
    struct Shown
    {
        const char *path;
        int stored;
        const char *text;
    };
    // The right delay reads as the stored number less 50, so 0 to 100 becomes -50 to 50. The
    // reverb time reads as ten times the stored number, so 543 becomes 5430.
    const Shown shown[] = { { "effect.echoRDelay", 50, "0" }, { "effect.echoRDelay", 0, "-50" },
        { "effect.echoRDelay", 100, "50" }, { "effect.revTime", 543, "5430" },
        { "effect.revTime", 0, "0" } };
    struct Typed
    {
        const char *path;
        const char *text;
        int stored;
    };
    // Typed numbers are cut down to a whole step and held in range: 1239 gives 123 and not 124, 9
    // gives 0, -80 + 50 = -30 stops at 0, and 99999 stops at the top, 900.
    const Typed typed[] = { { "effect.echoRDelay", "-10", 40 }, { "effect.echoRDelay", "50", 100 },
        { "effect.echoRDelay", "-80", 0 }, { "effect.revTime", "1234", 123 },
        { "effect.revTime", "1239", 123 }, { "effect.revTime", "9", 0 },
        { "effect.revTime", "99999", 900 } };
    EffectRig rig;
    device::SessionTrees &trees = rig.rig.link.service.trees();
    for (const Shown &s : shown) {
        SCOPED_TRACE(std::string(s.path) + " " + s.text);
        // Storing in the tree involves no input to the control, so the text shows that the slider
        // follows its field.
        trees.storeValue(s.path, s.stored);
        EXPECT_EQ(slider(rig.rig, s.path)->displayText(), QString::fromLatin1(s.text));
    }
    for (const Typed &t : typed) {
        SCOPED_TRACE(std::string(t.path) + " typed " + t.text);
        // 77 is none of the expected results, so a row cannot pass on what the row before it left.
        // Two neighbouring rows both expect 123 and would otherwise hide a missing write.
        trees.storeValue(t.path, 77);
        type(slider(rig.rig, t.path), QString::fromLatin1(t.text));
        EXPECT_EQ(rig.rig.link.service.fieldValue(t.path), t.stored);
    }
}

// Leaving Custom keeps the user's values in CUSTOM and sends only the model number; coming back
// shows them, stands the overlay for the pause and then sends all 13.
TEST(EffectPanel, CustomValuesAreKeptWhenLeavingAndSentWhenComingBack)
{
    EffectRig rig;
    ui::LoadingService loading(rig.rig.panel.get());
    // Gives the panel an overlay that the test holds itself, so it can ask directly whether the
    // overlay is shown.
    rig.panel().setLoading(&loading, rig.rig.panel.get());
    ManualPause pause;
    rig.panel().reverbModels().setPause(pause.pause());
    clickType(rig.rig, EffectPanel::Reverb);
    ASSERT_EQ(rig.panel().modelSelector()->selectedIndex(), 0);
    // The user's own numbers: revTime is stored as 123, revPreDelay as 100 and revHpfFreq as 1570.
    // The writes they cause are dropped from the count before the model changes.
    type(slider(rig.rig, "effect.revTime"), QStringLiteral("1234"));
    type(slider(rig.rig, "effect.revPreDelay"), QStringLiteral("100"));
    type(slider(rig.rig, "effect.revHpfFreq"), QStringLiteral("155"));
    rig.settledWrites();
    const std::vector<int> mine = reverbValues(rig.effect());
    // CUSTOM still holds other numbers at this point, so finding these values there after the
    // click proves that leaving the model is what files them.
    ASSERT_NE(mine, reverbValues(rig.presets().custom()));

    clickModel(rig.panel(), 1);
    // With only the model number sent, the processor's revTime field keeps the user's 123, while
    // the session tree and the sliders already hold Room's numbers, such as 543 shown as 5430.
    EXPECT_EQ(rig.settledWrites(), 1);
    EXPECT_EQ(number(rig.rig.processorTree(), "effect.revModel"), 1);
    EXPECT_EQ(number(rig.rig.processorTree(), "effect.revTime"), 123);
    EXPECT_EQ(reverbValues(rig.presets().custom()), mine);
    EXPECT_EQ(reverbValues(rig.effect()), reverbValues(*rig.presets().preset("ROOM")));
    EXPECT_EQ(slider(rig.rig, "effect.revTime")->displayText(), QStringLiteral("5430"));
    EXPECT_EQ(slider(rig.rig, "effect.revHpfFreq")->value(), 803);
    EXPECT_FALSE(loading.isShown());
    EXPECT_FALSE(pause.asked.has_value());

    // The processor's values change behind the panel's back, so the custom values must travel.
    rig.overwriteProcessor([](model::ParameterTree &tree) {
        model::asValueField(tree.field("effect.revTime").get())->value = 1;
        model::asValueField(tree.field("effect.revPreDelay").get())->value = 2;
    });
    // Listens from before the click, so the signal cannot come too early to be recorded.
    QSignalSpy sent(&rig.panel().reverbModels(), &ui::ReverbModels::customSent);
    clickModel(rig.panel(), 0);
    // The tree and the sliders have the custom values as soon as the click returns; only the
    // sending waits for the pause.
    EXPECT_EQ(reverbValues(rig.effect()), mine);
    EXPECT_EQ(slider(rig.rig, "effect.revTime")->displayText(), QStringLiteral("1230"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pause.asked.has_value(); }));
    EXPECT_GE(*pause.asked, std::chrono::milliseconds(500));
    EXPECT_TRUE(loading.isShown());
    EXPECT_EQ(rig.settledWrites(), 1); // the model number only, while the overlay stands
    // Still the 1 from the overwrite, so no custom reverb time went out ahead of the pause.
    EXPECT_EQ(number(rig.rig.processorTree(), "effect.revTime"), 1);

    pause.release();
    // The spy's wait counts only signals that arrive after it is called, so this step relies on
    // the release resuming the coroutine through the event loop and not inside the call.
    ASSERT_TRUE(sent.wait());
    EXPECT_FALSE(loading.isShown());
    // All 13 travel although 11 of them already match, since only revTime and revPreDelay were
    // changed on the processor. The model number went out before the pause and is not sent a
    // second time.
    EXPECT_EQ(rig.settledWrites(), 13);
    const model::ParameterTree stored = rig.rig.processorTree();
    EXPECT_EQ(reverbValues(*stored.section("effect")), mine);
    EXPECT_EQ(number(rig.rig.processorTree(), "effect.revModel"), 0);
}

// A tree that names another model than the panel last applied puts that model's values in place
// without sending them: the processor holds its named models itself.
TEST(EffectPanel, TreeWithAnotherModelAppliesItWithoutSending)
{
    EffectRig rig;
    clickType(rig.rig, EffectPanel::Reverb);
    // 200 is stored as 20, a custom value that can be told apart from Large Hall's 700 later on.
    type(slider(rig.rig, "effect.revTime"), QStringLiteral("200"));
    rig.settledWrites();
    ASSERT_EQ(rig.panel().reverbModels().lastApplied(), 0);
    // Only the model number changes, so the processor now holds model 3 beside the custom revTime
    // of 20. The panel learns of it when the mode is loaded again.
    rig.overwriteProcessor([](model::ParameterTree &tree) {
        model::asValueField(tree.field("effect.revModel").get())->value = 3;
    });

    device::DeviceService &service = rig.rig.link.service;
    ASSERT_TRUE(QCoro::waitFor(service.loadMode(service.currentMode())).isOk());
    EXPECT_EQ(rig.settledWrites(), 0);
    EXPECT_EQ(rig.panel().reverbModels().lastApplied(), 3);
    EXPECT_EQ(reverbValues(rig.effect()), reverbValues(*rig.presets().preset("BIGHALL")));
    EXPECT_EQ(service.fieldValue("effect.revTime"), 700);
    // The custom 20 is kept in CUSTOM while 700 takes its place in the session tree. The
    // processor's own field stays at 20 as well, because nothing was sent.
    EXPECT_EQ(
        model::asValueField(rig.presets().custom().child("revTime")->field().get())->value, 20);
    EXPECT_EQ(rig.panel().modelSelector()->selectedIndex(), 3);
    EXPECT_FALSE(rig.panel().advancedButton()->isVisibleTo(&rig.panel()));
    EXPECT_EQ(number(rig.rig.processorTree(), "effect.revTime"), 20);

    // The same model again changes nothing.
    model::asValueField(service.info().field("effect.revTime").get())->value = 650;
    ASSERT_TRUE(QCoro::waitFor(service.loadMode(service.currentMode())).isOk());
    EXPECT_EQ(rig.settledWrites(), 0);
    // The reload replaces 650 with the processor's 20. Model 3 is already the last applied one, so
    // its values are not put in place again; that would give 700.
    EXPECT_EQ(service.fieldValue("effect.revTime"), 20);
}

TEST(EffectPanel, AdvancedIsOfferedOnlyForTheCustomModel)
{
    EffectRig rig;
    clickType(rig.rig, EffectPanel::Reverb);
    QPushButton *button = rig.panel().advancedButton();
    EXPECT_EQ(button->accessibleName(), ui::text::text(u"eff.rev.advancedSettings"));
    // Custom at the end sends its values; the overlay's pause need not stand here.
    rig.panel().reverbModels().setPause(
        [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // The rig starts on Custom, so 0 stands at the end: the button is seen to go, to stay away
    // through the named models and to come back.
    for (const int model : { 1, 2, 3, 4, 0 }) {
        SCOPED_TRACE(model);
        clickModel(rig.panel(), model);
        EXPECT_EQ(button->isVisibleTo(&rig.panel()), model == 0);
    }
    // A change of the model from elsewhere (another control on the field) hides it too.
    rig.rig.link.service.trees().storeValue("effect.revModel", 2);
    // The model was stored in the tree without a click, so the button and the selector must follow
    // the field and not the mouse.
    EXPECT_FALSE(button->isVisibleTo(&rig.panel()));
    EXPECT_EQ(rig.panel().modelSelector()->selectedIndex(), 2);
}

// The history is the selected type's: switching starts it over at the switch.
TEST(EffectPanel, SwitchingTheEqTypeStartsItsHistoryAtTheSwitch)
{
    EffectRig rig;
    // This clock stands still until the test moves it, so the test decides how much time has
    // passed for the history. The debounce timer itself is a real one and needs the event loop.
    std::chrono::milliseconds now { 0 };
    rig.panel().setHistoryFactory([&now](std::vector<model::FieldPtr> fields,
                                      std::function<void()> update, QObject *context) {
        return ui::createPanelHistory(std::move(fields), std::move(update), context,
            std::make_unique<ui::QtDebounceTimer>(), [&now] { return now; });
    });
    // Moves the clock two seconds on and runs the event loop until no record is pending. Without
    // this, an undo could come before the last change had been recorded.
    const auto settleHistory = [&] {
        now += std::chrono::seconds(2);
        return sessiontest::spinUntil([&] { return !rig.panel().history().isRecordPending(); });
    };
    // Lets the starting values be recorded first, so the change of echo band 1 becomes an entry of
    // its own that undo could take back.
    ASSERT_TRUE(settleHistory());
    EXPECT_TRUE(wheel(bar(rig.rig, 1), 120));
    ASSERT_TRUE(settleHistory());
    rig.settledWrites();

    clickType(rig.rig, EffectPanel::Reverb);
    QSignalSpy sent(&rig.panel(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.rig.bar->undoButton(), Qt::LeftButton);
    // An undo that did act would send its fields later, from the event loop. These turns give it
    // the chance to show up before the counts are expected to be zero.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(rig.settledWrites(), 0);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(number(rig.rig.link.service.info(), "effect.echoEq.1"), 1);

    // The baseline is the moment of the switch.
    EXPECT_TRUE(wheel(bar(rig.rig, 3), 120));
    ASSERT_TRUE(settleHistory());
    rig.settledWrites();
    QTest::mouseClick(rig.rig.bar->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());
    EXPECT_EQ(rig.settledWrites(), 7); // revHpfFreq, revLpfFreq, revEq 0 … 4
    const model::ParameterTree stored = rig.rig.processorTree();
    EXPECT_EQ(number(stored, "effect.revEq.3"), 0);
    // The echo band keeps its 1: undo under the reverb type resends that type's whole list for a
    // single changed band, but touches no band of another type.
    EXPECT_EQ(number(stored, "effect.echoEq.1"), 1);
}

// Reset per type: its bands to the effect table, its filters as listed, and its write list; the
// effect EQ's list resends the four echo and reverb filter frequencies unchanged.
TEST(EffectPanel, ResetSendsTheSelectedTypesWriteList)
{
    struct Case
    {
        int type;
        const char *bands;
        std::vector<std::pair<std::string, int>> filters;
        int writes;
    };
    // Echo and reverb each send 5 bands and 2 filters, which makes 7 writes. The effect EQ sends 5
    // bands and 4 filters, which makes 9, and its filter values are those the session already
    // holds.
    const Case cases[] = {
        { EffectPanel::Echo, "echoEq",
            { { "effect.echoHpfFreq", 100 }, { "effect.echoLpfFreq", 220000 } }, 7 },
        { EffectPanel::Reverb, "revEq",
            { { "effect.revHpfFreq", 100 }, { "effect.revLpfFreq", 220000 } }, 7 },
        { EffectPanel::Effect, "effEq",
            { { "effect.echoHpfFreq", 197 }, { "effect.echoLpfFreq", 202000 },
                { "effect.revHpfFreq", 197 }, { "effect.revLpfFreq", 202000 } },
            9 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bands);
        EffectRig rig;
        rig.panel().setSelectedEqType(c.type);
        // Moves two bands so that the reset has something to set back. The other three are written
        // all the same, as the expected counts show.
        for (const int position : { 0, 4 })
            EXPECT_TRUE(wheel(bar(rig.rig, position), 120));
        rig.settledWrites();
        // Makes the processor's filters differ from the session's. A stored 197 in place of 1610
        // can then only mean that the reset sent the frequency, even where the session's own value
        // did not change.
        rig.overwriteProcessor([](model::ParameterTree &tree) {
            for (const char *path : { "effect.echoHpfFreq", "effect.revHpfFreq" })
                model::asValueField(tree.field(path).get())->value = 1610;
            for (const char *path : { "effect.echoLpfFreq", "effect.revLpfFreq" })
                model::asValueField(tree.field(path).get())->value = 98900;
        });

        QSignalSpy sent(&rig.panel(), &ui::ChannelPanel::frequenciesSent);
        QTest::mouseClick(rig.rig.bar->resetButton(), Qt::LeftButton);
        ASSERT_TRUE(sent.wait());
        EXPECT_EQ(rig.settledWrites(), c.writes);
        const model::ParameterTree stored = rig.rig.processorTree();
        for (std::size_t position = 0; position < 5; ++position) {
            const std::string path
                = "effect." + std::string(c.bands) + '.' + std::to_string(position);
            EXPECT_EQ(
                stored.fieldAs<model::EqField>(path)->value, model::defaultBand("effect", position))
                << path;
        }
        for (const auto &[path, value] : c.filters)
            EXPECT_EQ(number(stored, path), value) << path;
    }
}

TEST(EffectPanel, ResetEchoFiltersReadOff)
{
    EffectRig rig;
    // Moves the hi-pass first, so its OFF must come from the reset, which stores 100 for the
    // hi-pass and 220000 for the lo-pass.
    type(slider(rig.rig, "effect.echoHpfFreq"), QStringLiteral("155"));
    QSignalSpy sent(&rig.panel(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.rig.bar->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());
    EXPECT_EQ(slider(rig.rig, "effect.echoHpfFreq")->displayText(), QStringLiteral("OFF"));
    EXPECT_EQ(slider(rig.rig, "effect.echoLpfFreq")->displayText(), QStringLiteral("OFF"));
}

// The chosen type and the last applied model outlive the panel: the page's factory keeps them
// in the state the page hands it (here, without a page, the test's).
TEST(EffectPanel, TypeAndAppliedModelOutliveThePanel)
{
    EffectRig rig;
    rig.rig.bar.reset();
    rig.rig.panel.reset();
    device::DeviceService &service = rig.rig.link.service;
    ui::EffectPanelState pageState;
    const auto make = [&] {
        auto made = std::unique_ptr<EffectPanel>(qobject_cast<EffectPanel *>(
            ui::makeChannelPanel(3, rig.rig.services, pageState, service, nullptr)));
        if (made)
            made->show();
        return made;
    };
    auto panel = make();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedEqType(), EffectPanel::Echo);
    panel->setSelectedEqType(EffectPanel::Effect);
    panel->setSelectedEqType(EffectPanel::Reverb);
    clickModel(*panel, 1);
    rig.settledWrites();
    panel.reset();

    // With no panel open the model number goes back to Custom.
    service.trees().storeValue("effect.revModel", 0);
    panel = make();
    EXPECT_EQ(panel->selectedEqType(), EffectPanel::Reverb);
    EXPECT_EQ(panel->settings()->currentIndex(), EffectPanel::Reverb);
    EXPECT_EQ(panel->eqInfoList().front(),
        &service.info().fieldAs<model::EqField>("effect.revEq.0")->value);
    // The panel still knew Room as applied, so it puts the custom values back.
    EXPECT_EQ(panel->reverbModels().lastApplied(), 0);
    EXPECT_EQ(reverbValues(rig.effect()), reverbValues(rig.presets().custom()));
    EXPECT_EQ(rig.settledWrites(), 0);
}

TEST(EffectPanel, ControlsCarryTheirLabelsAsAccessibleNames)
{
    EffectRig rig;
    // Asks the accessibility interface, which is what a screen reader sees. The expected names
    // come from the text lookup and not from literals, so the test is not tied to one language.
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(slider(rig.rig, "effect.echoRDelay")), ui::text::text(u"eff.echoRDelay"));
    EXPECT_EQ(name(slider(rig.rig, "effect.revTime")), ui::text::text(u"eff.revTime"));
    EXPECT_EQ(name(rig.panel().modelSelector()), ui::text::text(u"eff.effectPreset"));
    EXPECT_EQ(
        name(rig.panel().eqTypeSelector()->widgetAt(1)), ui::text::text(u"eff.eqType.reverb"));
}

// The panel for each EQ type in both languages at the design size and at 640 × 360, and the
// advanced settings dialog over it, for a look by eye.
TEST(EffectPanel, Pictures)
{
    EffectRig rig;
    ui::text::TextService texts;
    const auto settle = [] {
        // New captions change sizes; their layout requests travel up one parent per turn.
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
    };
    // The first picture of each type and size, which the other pictures of it must differ from.
    std::map<std::string, QImage> first;
    const QFont designFont = rig.panel().font();
    for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
             std::pair { ui::text::Language::Zh, "zh" } }) {
        texts.setLanguage(language);
        for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
            // The text size a window of this size gives its page, as the page sets it.
            QFont scaled = designFont;
            if (size != ui::kDesignWindowSize)
                scaled.setPixelSize(ui::baseTextSize(size));
            rig.panel().setFont(scaled);
            // A window is kept at least as large as its layout's smallest size, which follows
            // the new text size only once the layout has been told.
            settle();
            rig.panel().layout()->activate();
            rig.panel().resize(size);
            for (const auto &[type, name] :
                { std::pair { 0, "echo" }, std::pair { 1, "reverb" }, std::pair { 2, "eff" } }) {
                rig.panel().setSelectedEqType(type);
                settle();
                const std::string file = "panel-effect-" + std::string(name) + '-' + suffix + '-'
                    + std::to_string(size.width()) + ".png";
                SCOPED_TRACE(file);
                const QImage picture = rig.panel().grab().toImage();
                EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str())));
                // The type's settings (the effect EQ has none), its bars and its curve are
                // drawn; each type shows another picture than the echo one, and the other
                // language other captions.
                if (type != EffectPanel::Effect) {
                    EXPECT_TRUE(uitest::everyDrawn<ui::SliderControl>(picture, rig.panel()));
                }
                EXPECT_TRUE(uitest::everyDrawn<ui::EqBar>(picture, rig.panel()));
                EXPECT_TRUE(uitest::everyDrawn<ui::EqCurveView>(picture, rig.panel()));
                const std::string width = std::to_string(size.width());
                EXPECT_TRUE(uitest::differsFromFirst(first[suffix + width], picture));
                EXPECT_TRUE(uitest::differsFromFirst(first[name + width], picture));
            }
        }
        rig.panel().setFont(designFont);
        rig.panel().resize(980, 650);
        rig.panel().setSelectedEqType(EffectPanel::Reverb);
        ui::ShellDialog *dialog = rig.panel().openAdvancedSettings();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        settle();
        const std::string file = std::string("dialog-reverb-advanced-") + suffix + ".png";
        SCOPED_TRACE(file);
        const QImage picture = dialog->grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str())));
        EXPECT_TRUE(uitest::everyDrawn<ui::SliderControl>(picture, *dialog));
        EXPECT_TRUE(uitest::differsFromFirst(first["dialog"], picture));
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.panel().advancedSettingsDialog(); }));
    }
    texts.setLanguage(ui::text::Language::En);
}

// On the device page: the tab's panel is the effect panel with the page's overlay, its memory
// survives a trip to another tab, and it fits the page at the design size and at 640 × 360.
TEST(EffectPanel, OnThePage)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    auto *panel = effectTab(f, EffectPanel::Reverb);
    ASSERT_NE(panel, nullptr);
    page.setSelectedTabIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.panelArea()->findChild<EffectPanel *>(); }));
    page.setSelectedTabIndex(3);
    panel = page.panelArea()->findChild<EffectPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedEqType(), EffectPanel::Reverb);

    ManualPause pause;
    panel->reverbModels().setPause(pause.pause());
    clickModel(*panel, 2);
    clickModel(*panel, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pause.asked.has_value(); }));
    EXPECT_TRUE(f.feedback.loading().isShown());
    pause.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.feedback.loading().isShown(); }));
    ASSERT_TRUE(f.settled());

    for (const auto &[size, english] :
        { std::pair { QSize(980, 650), true }, std::pair { QSize(980, 650), false },
            std::pair { QSize(640, 360), true }, std::pair { QSize(640, 360), false } }) {
        if ((page.language() == QLatin1String("en")) != english)
            page.toggleLanguage();
        page.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&page, wanted = size] { return page.size() == wanted; }));
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        // Nothing of the panel lies outside the page.
        const QRect placed(panel->mapTo(&page, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(page.rect().contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        const std::string file = "shell-effect-" + std::to_string(size.width()) + 'x'
            + std::to_string(size.height()) + '-' + (english ? "en" : "zh") + ".png";
        SCOPED_TRACE(file);
        const QImage picture = page.grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str())));
        // The panel's reverb settings and its curve show on the page.
        EXPECT_TRUE(uitest::everyDrawn<ui::SliderControl>(picture, page));
        const QRect curve(panel->curve()->mapTo(&page, QPoint(0, 0)), panel->curve()->size());
        EXPECT_GT(uitest::inkPixels(picture, curve, picture.pixelColor(curve.topLeft())), 0);
    }
}

// The bar's Bypass shows the bypass of the EQ type on screen: bypassing the echo EQ and then
// choosing the reverb EQ (not bypassed) clears its red, and going back shows it again.
TEST(EffectPanel, BarsBypassFollowsTheSelectedType)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    auto *panel = effectTab(f, EffectPanel::Echo);
    ASSERT_NE(panel, nullptr);
    auto *bar = panel->parentWidget()->findChild<ui::BottomBar *>();
    ASSERT_NE(bar, nullptr);
    const QColor idle = bar->bypassButton()->palette().color(QPalette::Button);

    QTest::mouseClick(bar->bypassButton(), Qt::LeftButton);
    const QColor bypassed = bar->bypassButton()->palette().color(QPalette::Button);
    ASSERT_NE(bypassed, idle);
    panel->setSelectedEqType(EffectPanel::Reverb);
    EXPECT_EQ(bar->bypassButton()->palette().color(QPalette::Button), idle);
    panel->setSelectedEqType(EffectPanel::Echo);
    EXPECT_EQ(bar->bypassButton()->palette().color(QPalette::Button), bypassed);
    ASSERT_TRUE(f.settled());
}
