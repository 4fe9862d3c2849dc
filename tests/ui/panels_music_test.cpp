/*
 * Drives the music panel through mouse, wheel, keys, typing and accessibility input, and checks
 * which values end up in the parameter trees. A test builds a rig in mode 0 (sing) or 1 (dance),
 * edits controls, lets the link settle so the edits reach the processor, then reads the
 * processor's tree; after reset and undo it waits for frequenciesSent instead. Frequencies are
 * stored in tenths of a hertz, so 12000 Hz is 120000, and the filters' open ends, 100 and 220000,
 * read OFF. The history tests move the clock by hand.
 */
#include "model/eq/eqband.h"
#include "tests/support/panelfixture.h"
#include "tests/ui/panelchecks.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/selector.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqhistory.h"
#include "ui/eq/eqpanel.h"
#include "ui/eq/qtdebouncetimer.h"
#include "ui/panels/musicpanel.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <tuple>

using namespace paneltest;
using ui::MusicPanel;
using Rig = PanelRig<MusicPanel>;

namespace {

ui::FreqSlider *hpf(Rig &rig)
{
    return rig.control<ui::FreqSlider>("music.hpfFreq");
}

ui::FreqSlider *lpf(Rig &rig)
{
    return rig.control<ui::FreqSlider>("music.lpfFreq");
}

ui::Selector *input(Rig &rig)
{
    return rig.control<ui::Selector>("music.input");
}

// The fader of one EQ band, counted from 0. This is not rig.bar, which holds the bypass, reset,
// undo and redo buttons.
ui::EqBar *bar(Rig &rig, int position)
{
    return rig.panel->eqPanel()->bar(position);
}

} // namespace

// Every control of the music panel, in the sing and in the dance family: the dance family has
// filters of its own, so an edit there must leave the sing tree's filters alone.
TEST(MusicPanel, EveryControlSendsItsFieldInSingAndDance)
{
    // Each entry gives a name for failures, the field path, the input and the value expected in
    // that field. The order matters: the wheel step to 1610 starts from the 1570 that the typed
    // 155 Hz left behind.
    const std::vector<Edit<MusicPanel>> edits = {
        { "input: OPT clicked", "music.input",
            [](Rig &r) { QTest::mouseClick(input(r)->widgetAt(2), Qt::LeftButton); }, 2 },
        { "input: accessibility press on EXT", "music.input",
            [](Rig &r) {
                // The previous edit left the input at 2, so the 1 expected here is a real change
                // and not the value the field already had.
                QAccessibleInterface *item
                    = QAccessible::queryAccessibleInterface(input(r)->widgetAt(1));
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                // The press is delivered as an animated click, a moment later.
                EXPECT_TRUE(QTest::qWaitFor([&r] { return input(r)->selectedIndex() == 1; }));
            },
            1 },
        { "HPF: 155 Hz typed snaps up to the table", "music.hpfFreq",
            [](Rig &r) { type(hpf(r), QStringLiteral("155")); }, 1570 },
        { "HPF: wheel up one table step", "music.hpfFreq",
            [](Rig &r) { EXPECT_TRUE(wheel(hpf(r), 120)); }, 1610 },
        { "LPF: Down key from the top", "music.lpfFreq",
            [](Rig &r) { QTest::keyClick(lpf(r), Qt::Key_Down); }, 202000 },
        { "LPF: accessibility value", "music.lpfFreq",
            [](Rig &r) { setAccessibleValue(lpf(r), 12000); }, 120000 },
        { "EQ bar 2: wheel up", "music.eq.2", [](Rig &r) { EXPECT_TRUE(wheel(bar(r, 2), 120)); },
            1 },
        { "bypass", "system.mscBypassed",
            [](Rig &r) { QTest::mouseClick(r.bar->bypassButton(), Qt::LeftButton); }, 1 },
    };
    for (const int singMode : { 0, 1 }) {
        SCOPED_TRACE(singMode == 0 ? "sing" : "dance");
        // A new rig for each family, so the second run starts from default values and not from
        // what the first one left.
        Rig rig(singMode);
        runEdits(rig, edits);
        // Holds because the table clicks bypass exactly once; a second click in the list would
        // turn it off again.
        EXPECT_TRUE(rig.panel->curve()->isBypassed());
        if (singMode == 1) {
            // The edits left 1610 and 120000 in the dance family's filters, so the open values
            // here show that nothing leaked into the sing tree.
            EXPECT_EQ(number(rig.link.service.singTree(), "music.hpfFreq"), 100);
            EXPECT_EQ(number(rig.link.service.singTree(), "music.lpfFreq"), 220000);
        }
    }
}

TEST(MusicPanel, ResetSendsDefaultBandsAndOpensBothFilters)
{
    // Both filters and the first, middle and last of the 15 bands are moved first; on untouched
    // defaults the checks after the reset would pass even if the reset did nothing.
    Rig rig(0);
    type(hpf(rig), QStringLiteral("155"));
    QTest::keyClick(lpf(rig), Qt::Key_Down);
    for (const int position : { 0, 7, 14 })
        EXPECT_TRUE(wheel(bar(rig, position), 120));
    // The edits must have reached the processor before the reset, and the next line proves it with
    // the middle band.
    ASSERT_TRUE(rig.link.settle());
    ASSERT_EQ(number(rig.processorTree(), "music.eq.7"), 1);

    // The spy has to exist before the click. wait() counts only signals that arrive while it runs,
    // so the reset is expected to send from the event loop, after the click has returned.
    QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.bar->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());

    const model::ParameterTree stored = rig.processorTree();
    for (std::size_t position = 0; position < 15; ++position) {
        const std::string path = "music.eq." + std::to_string(position);
        // Compares the whole band and not just its gain, so a frequency or width left over from
        // before would also fail.
        EXPECT_EQ(
            stored.fieldAs<model::EqField>(path)->value, model::defaultBand("music", position))
            << path;
    }
    EXPECT_EQ(number(stored, "music.hpfFreq"), 100);
    EXPECT_EQ(number(stored, "music.lpfFreq"), 220000);
    EXPECT_EQ(hpf(rig)->displayText(), QStringLiteral("OFF"));
    EXPECT_EQ(lpf(rig)->displayText(), QStringLiteral("OFF"));
    // The panel's own copy of the band must be back as well, not just the one on the processor.
    EXPECT_EQ(bar(rig, 7)->info()->gain, 0);
}

namespace {

// Gives the panel a history whose clock the test moves. The returned step lets two seconds pass
// and waits until the pending record is taken.
std::function<bool()> steppedHistory(Rig &rig)
{
    // Shared between the factory and the returned step, because both go on using the clock after
    // this function has returned.
    auto now = std::make_shared<std::chrono::milliseconds>(0);
    rig.panel->setHistoryFactory(
        [now](std::vector<model::FieldPtr> fields, std::function<void()> update, QObject *context) {
            // Only the clock is replaced. The debounce timer is a real one, so the event loop
            // still has to run before a pending record is taken.
            return ui::createPanelHistory(std::move(fields), std::move(update), context,
                std::make_unique<ui::QtDebounceTimer>(), [now] { return *now; });
        });
    // Holds the rig by reference, so the rig must outlive the returned step. The result is false
    // if the record is still pending when the wait gives up.
    return [&rig, now] {
        *now += std::chrono::seconds(2);
        return sessiontest::spinUntil([&rig] { return !rig.panel->history().isRecordPending(); });
    };
}

} // namespace

// Undo restores the band and sends every band and both filters again: values changed on the
// processor behind the panel's back come back too.
TEST(MusicPanel, UndoAfterABandMoveResendsBandsAndFilters)
{
    Rig rig(0);
    const auto settleHistory = steppedHistory(rig);
    type(hpf(rig), QStringLiteral("155"));
    // Settling between the two edits puts them into separate records. Without it a single undo
    // could take back the typed HPF along with the band.
    ASSERT_TRUE(settleHistory());
    EXPECT_TRUE(wheel(bar(rig, 2), 120));
    ASSERT_TRUE(settleHistory());
    ASSERT_TRUE(rig.link.settle());
    ASSERT_EQ(number(rig.processorTree(), "music.eq.2"), 1);

    // Changes the processor without telling the panel, which still holds gain 0 for band 9, 1570
    // for the HPF and 220000 for the LPF. An undo that sent just the changed band would leave
    // these foreign values in place.
    overwriteSection(rig, "music", 0, [](model::ParameterTree &tree) {
        tree.fieldAs<model::EqField>("music.eq.9")->value.gain = 30;
        model::asValueField(tree.field("music.hpfFreq").get())->value = 3030;
        model::asValueField(tree.field("music.lpfFreq").get())->value = 59900;
    });
    QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(rig.bar->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(sent.wait());

    const model::ParameterTree stored = rig.processorTree();
    // Band 2 is 0 because of the undo; the other three are the panel's values written over the
    // foreign ones. The HPF stays at 1570 since its edit belongs to an earlier record.
    expectStored(stored,
        { { "music.eq.2", 0 }, { "music.eq.9", 0 }, { "music.hpfFreq", 1570 },
            { "music.lpfFreq", 220000 } });
    EXPECT_EQ(bar(rig, 2)->info()->gain, 0);
    EXPECT_EQ(hpf(rig)->value(), 1570);
}

// Undo and redo are disabled, and drawn faint, while the history has nothing for them; they are
// named in the language shown.
TEST(MusicPanel, UndoAndRedoFollowTheHistory)
{
    Rig rig(0);
    const auto settleHistory = steppedHistory(rig);
    QPushButton *undo = rig.bar->undoButton();
    QPushButton *redo = rig.bar->redoButton();
    const auto states = [&] { return std::pair { undo->isEnabled(), redo->isEnabled() }; };
    // Takes the starting record before any edit. It is the state an undo returns to, so by itself
    // it enables neither button.
    ASSERT_TRUE(settleHistory());
    EXPECT_EQ(states(), std::pair(false, false));
    EXPECT_TRUE(wheel(bar(rig, 2), 120));
    ASSERT_TRUE(settleHistory());
    EXPECT_EQ(states(), std::pair(true, false));
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(states(), std::pair(false, true));
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(states(), std::pair(true, false));

    // Enabled arrows are drawn in the buttons' text colour, disabled ones faint.
    const QColor ink = rig.bar->palette().color(QPalette::ButtonText);
    // Returns the highest alpha in the icon and whether every fully opaque pixel has the ink
    // colour. Partly transparent edge pixels are left out of the colour check. With no opaque
    // pixel the second value stays true, so it means something only together with an alpha of 255.
    const auto strongest = [&](QIcon::Mode mode) {
        const QImage picture = undo->icon().pixmap(QSize(24, 24), mode).toImage();
        int alpha = 0;
        bool inked = true;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                alpha = std::max(alpha, pixel.alpha());
                if (pixel.alpha() == 255)
                    inked = inked && pixel.rgb() == ink.rgb();
            }
        }
        return std::pair { alpha, inked };
    };
    const auto [normalAlpha, normalInked] = strongest(QIcon::Normal);
    EXPECT_EQ(normalAlpha, 255);
    EXPECT_TRUE(normalInked);
    // At most 40 percent opacity: 255 * 4 / 10 is 102 in integer arithmetic.
    EXPECT_LE(strongest(QIcon::Disabled).first, 255 * 4 / 10);

    ui::text::TextService texts;
    for (const auto &[language, undoName, redoName] :
        { std::tuple { ui::text::Language::En, u"Undo", u"Redo" },
            std::tuple { ui::text::Language::Zh, u"撤销", u"重做" } }) {
        texts.setLanguage(language);
        // Lets queued events reach the buttons before their names are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(undo->accessibleName(), QString::fromUtf16(undoName));
        EXPECT_EQ(redo->accessibleName(), QString::fromUtf16(redoName));
    }
}

// In auto EQ mode the EQ and both filters refuse wheel, keys and typing; the input source stays.
TEST(MusicPanel, AutoEqLocksEqAndFiltersButNotTheInput)
{
    Rig rig(0);
    rig.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_TRUE(rig.panel->curve()->isAutoEq());

    // The results of wheel() are ignored on purpose here: a refusal is expected, and the stored
    // values decide.
    wheel(hpf(rig), 120);
    QTest::keyClick(hpf(rig), Qt::Key_Up);
    QTest::keyClick(lpf(rig), Qt::Key_Down);
    // A double click on the value box is how typing begins, so no editor may open.
    QTest::mouseDClick(lpf(rig)->valueBox(), Qt::LeftButton);
    EXPECT_FALSE(lpf(rig)->valueBox()->isEditing());
    wheel(bar(rig, 3), 120);
    QTest::mouseClick(input(rig)->widgetAt(1), Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());

    const model::ParameterTree stored = rig.processorTree();
    expectStored(
        stored, { { "music.hpfFreq", 100 }, { "music.lpfFreq", 220000 }, { "music.eq.3", 0 } });
    // The local value is checked too, to rule out an edit that changed the panel's side and was
    // merely not sent.
    EXPECT_EQ(number(rig.link.service.info(), "music.eq.3"), 0);
    EXPECT_EQ(number(stored, "music.input"), 1);

    // The bar that refused the wheel a moment ago must take it again, which shows that the lock
    // came from the mode.
    rig.link.service.trees().setSubControlMode(0);
    EXPECT_FALSE(rig.panel->curve()->isAutoEq());
    EXPECT_TRUE(wheel(bar(rig, 3), 120));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(number(rig.processorTree(), "music.eq.3"), 1);
}
