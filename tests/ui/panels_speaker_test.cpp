#include "model/eq/eqband.h"
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/presets/presetfile.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/panelfixture.h"
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "tests/support/simlink.h"
#include "tests/ui/panelchecks.h"
#include "tests/ui/shellpage.h"
#include "ui/base/toastnotice.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/speakereffectpanel.h"
#include "ui/shell/panelarea.h"
#include "ui/text/failuretext.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using paneltest::press;
using paneltest::wheel;
using sessiontest::spinUntil;
using ui::SpeakerEffectPanel;

namespace {

QByteArray bytesOf(const model::Bytes &bytes)
{
    // The explicit length keeps zero bytes inside the preset, and QByteArray makes its own copy,
    // so the result may outlive the argument.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

model::ParamNode decoded(const QByteArray &bytes)
{
    // decodeFields fills a section that already has its fields, so a default preset is created
    // first.
    model::ParamNode section = model::createSpeakerPresetSection();
    model::decodeFields(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                            std::size_t(bytes.size())),
        section);
    return section;
}

int gainAt(const model::ParamNode &section, int position)
{
    // Positions run from 0 to 9. A missing field, or one that is not an equaliser band, leaves the
    // cast null and yields -9999, far outside the gains used in these tests.
    const auto band = std::dynamic_pointer_cast<model::EqField>(
        section.fieldAt("eq." + std::to_string(position)));
    return band ? band->value.gain : -9999;
}

int valueAt(const model::ParamNode &section, const char *member)
{
    // The raw pointer stays usable after the temporary shared pointer is gone because the section
    // still owns the field.
    const auto *field = model::asValueField(section.fieldAt(member).get());
    return field ? field->value : -9999;
}

// A speaker preset unlike the default one: every band lifted by its own amount, the high-pass
// moved.
model::ParamNode distinctPreset(int seed)
{
    model::ParamNode section = model::createSpeakerPresetSection();
    // With seed 40 the gains run from -30 at position 0 through 0 at position 3 to 60 at position
    // 9. One band may therefore equal the default gain of 0, which is why the tests compare all
    // ten positions.
    for (int position = 0; position < 10; ++position) {
        std::dynamic_pointer_cast<model::EqField>(section.fieldAt("eq." + std::to_string(position)))
            ->value.gain
            = 10 * (position + 1) - seed;
    }
    // The panel's own record starts at 100, so 1000 shows whether the filter was taken along with
    // the bands.
    model::asValueField(section.fieldAt("hpfFreq").get())->value = 1000;
    return section;
}

// The speaker effect panel on the whole stack against the simulated processor. `prepare` runs
// after the synchronisation and before the panel opens (knobs, the current speaker).
struct SpeakerRig
{
    explicit SpeakerRig(
        std::function<void(sessiontest::SimLink &)> prepare = {}, bool connect = true)
    {
        if (connect) {
            EXPECT_TRUE(link.connectAndSync());
        }
        if (prepare)
            prepare(link);
        panel = std::make_unique<SpeakerEffectPanel>(services, link.service, platform);
        panel->resize(980, 650);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Both reads may each wait out a reply time when the processor answers badly.
        EXPECT_TRUE(
            spinUntil([this] { return panel->namesLoaded() && panel->slotLoaded(); }, 15000));
    }

    // The panel goes while the link, services and platform it was built from are still alive. It
    // is also declared last, so member order would give the same result.
    ~SpeakerRig() { panel.reset(); }

    // Waits until the notice is up and the overlay is gone.
    [[nodiscard]] bool ended(const QString &key)
    {
        // False means the wait timed out. The overlay is tested first, so a notice shown while the
        // panel is still loading does not count yet. Any notice still up counts, an earlier one
        // included.
        return spinUntil([this, key] {
            if (panel->loading().isShown())
                return false;
            // For a plain notice textKey() is a translation key such as spkEff.readSuccess; for a
            // failure with a reason it is the finished text, so callers pass either kind.
            for (const ui::ToastNotice *notice : panel->toasts().notices()) {
                if (notice->textKey() == key)
                    return true;
            }
            return false;
        });
    }

    [[nodiscard]] QStringList noticeKeys() const
    {
        // Lets a test prove that no other notice came up beside the expected one, which ended()
        // alone cannot show.
        QStringList keys;
        for (const ui::ToastNotice *notice : panel->toasts().notices())
            keys << notice->textKey();
        return keys;
    }

    model::ParamNode slotPreset(int slot) const
    {
        // `slot` must be 1 to 10; zero would wrap round to a huge index. The bytes are decoded
        // afresh on each call, so the result is a snapshot that does not follow later changes.
        return decoded(link.processor->state().speakerPresets[std::size_t(slot - 1)]);
    }

    void setSlotPreset(int slot, const model::ParamNode &section)
    {
        storeInSlot(link, slot, section);
    }

    // Static because a `prepare` callback calls it while the rig is still being constructed and
    // there is no finished rig to call it on.
    static void storeInSlot(sessiontest::SimLink &link, int slot, const model::ParamNode &section)
    {
        // The state is copied, changed in one slot and put back whole, so the other slots keep
        // what they held. Nothing passes through the panel, and one that is already open needs a
        // read to show the new preset.
        sim::ProcessorState state = link.processor->state();
        state.speakerPresets[std::size_t(slot - 1)] = bytesOf(model::encodeFields(section));
        link.processor->setState(state);
    }

    void clearName()
    {
        // Uses the keyboard so that clearing takes the same path as a user's edit. On an empty
        // field both steps do nothing.
        panel->nameField()->selectAll();
        QTest::keyClick(panel->nameField(), Qt::Key_Backspace);
    }

    sessiontest::SimLink link;
    ui::EqPageServices services;
    uitest::FakePlatform platform;
    std::unique_ptr<SpeakerEffectPanel> panel;
};

void chooseSpeaker(sessiontest::SimLink &link, int id)
{
    // The id is a slot number from 1 to 10; 0 matches no slot, and the panel then opens on the
    // first one.
    link.service.setFieldValue("system.spk", id);
}

// Key presses carrying each character, letters outside ASCII included.
void typeText(QWidget *widget, const QString &text)
{
    // A line edit inserts the event's text and not its key code, so the code can stay unknown even
    // for a letter such as Ω.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Typing keeps only letters, digits, space and hyphen, at most ten of them, and the cursor stays
// among the characters it was between; Write is enabled exactly while a name is left.
TEST(SpeakerEffectPanel, NameFieldKeepsOnlyAllowedCharactersAndWriteNeedsAName)
{
    SpeakerRig rig;
    struct Case
    {
        const char *typed;
        // Left arrow presses after typing, then more text.
        int left;
        const char *thenTyped;
        const char *shown;
        int cursor;
    };
    // The fifth case covers the cursor: "abd" and one Left leave it between b and d, the "!" is
    // dropped without moving it, and "c" lands there, giving "abcd" with the cursor at 3. In the
    // fourth, the eleventh digit is dropped. The last loses all its characters, so Write stays
    // disabled.
    const Case cases[] = {
        { "ab!c", 0, "", "abc", 3 },
        { "Top-2 L", 0, "", "Top-2 L", 7 },
        { "x_y.z/Ω", 0, "", "xyz", 3 },
        { "12345678901", 0, "", "1234567890", 10 },
        { "abd", 1, "!c", "abcd", 3 },
        { "!?", 0, "", "", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The field starts filled with the slot's name and then with the previous case's text, so
        // each case has to empty it first.
        rig.clearName();
        EXPECT_FALSE(rig.panel->writeButton()->isEnabled());
        // The literals are UTF-8; read as Latin-1, the Ω would turn into two other characters.
        typeText(rig.panel->nameField(), QString::fromUtf8(c.typed));
        for (int i = 0; i < c.left; ++i)
            QTest::keyClick(rig.panel->nameField(), Qt::Key_Left);
        typeText(rig.panel->nameField(), QString::fromUtf8(c.thenTyped));
        EXPECT_EQ(rig.panel->nameField()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(rig.panel->editedName(), QString::fromUtf8(c.shown));
        EXPECT_EQ(rig.panel->nameField()->cursorPosition(), c.cursor);
        EXPECT_EQ(rig.panel->writeButton()->isEnabled(), c.shown[0] != '\0');
    }
    // Write pressed with no name sends nothing.
    rig.clearName();
    // The snapshot is compared only after settle(), so a name sent by mistake would have had time
    // to arrive.
    const sim::ProcessorState before = rig.link.processor->state();
    QTest::mouseClick(rig.panel->writeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(rig.link.processor->state().speakerNames, before.speakerNames);
    EXPECT_TRUE(rig.noticeKeys().isEmpty());
}

// The list holds the processor's names; the current speaker's slot is chosen (else the first)
// and its name fills the field.
TEST(SpeakerEffectPanel, OpensOnTheCurrentSpeakersSlot)
{
    // Zero stands for a current speaker without a slot and falls back to slot 1; 3 is an ordinary
    // slot and 10 the last one.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 3, 3 }, { 10, 10 } };
    for (const auto &[spk, expectedId] : cases) {
        SCOPED_TRACE(spk);
        SpeakerRig rig([spk](sessiontest::SimLink &link) { chooseSpeaker(link, spk); });
        // Fatal, because the checks below rely on the list having its ten entries.
        ASSERT_EQ(rig.panel->slotEntries().size(), 10u);
        EXPECT_EQ(rig.panel->slotList()->count(), 10);
        EXPECT_EQ(rig.panel->slotList()->itemText(1), QStringLiteral("SPK-2"));
        EXPECT_EQ(rig.panel->selectedId(), expectedId);
        EXPECT_EQ(rig.panel->slotList()->currentIndex(), expectedId - 1);
        EXPECT_EQ(rig.panel->nameField()->text(), u"SPK-" + QString::number(expectedId));
        EXPECT_TRUE(rig.panel->writeButton()->isEnabled());
        EXPECT_FALSE(rig.panel->failureText()->isVisible());
    }
}

// The names come through the session's speaker slots, so the panel and the session's list (what
// the device options offer) never disagree: a slot renamed on the processor since the
// synchronisation shows in both, and a name read that fails changes neither.
TEST(SpeakerEffectPanel, SlotNamesAreTheSessionsNames)
{
    const auto renameThird = [](sessiontest::SimLink &link) {
        sim::ProcessorState state = link.processor->state();
        state.speakerNames[2] = QByteArray("Horn-3\0\0\0\0", 10);
        link.processor->setState(state);
    };
    {
        SCOPED_TRACE("renamed since the synchronisation");
        SpeakerRig rig(renameThird);
        QStringList shown;
        for (int i = 0; i < rig.panel->slotList()->count(); ++i)
            shown << rig.panel->slotList()->itemText(i);
        ASSERT_EQ(shown.size(), 10);
        EXPECT_EQ(shown.value(2), QStringLiteral("Horn-3"));
        EXPECT_EQ(rig.link.service.speakerNames(),
            QStringList { device::SpeakerSlots::noSpeakerName() } + shown);
    }
    {
        SCOPED_TRACE("replies spoilt");
        SpeakerRig rig([&renameThird](sessiontest::SimLink &link) {
            renameThird(link);
            sim::SimKnobs knobs;
            knobs.corruptEvery = 1;
            link.setKnobs(knobs);
        });
        rig.link.setKnobs({});
        EXPECT_EQ(rig.panel->slotList()->itemText(2), QStringLiteral("fx3"));
        ASSERT_EQ(rig.link.service.speakerNames().size(), 11);
        EXPECT_EQ(rig.link.service.speakerNames().value(3), QStringLiteral("SPK-3"));
    }
}

// Choosing another slot with the keyboard, editing a band and writing a name: the band reaches
// that slot's stored preset, the processor keeps the name under the slot, and the list of the
// panel and the session's names (what the device options offer) show it.
TEST(SpeakerEffectPanel, WriteNamesTheChosenSlotAndTheSessionListFollows)
{
    SpeakerRig rig;
    // The rig opens on slot 1, so one Down chooses slot 2 and starts the read of its preset.
    QTest::keyClick(rig.panel->slotList(), Qt::Key_Down);
    ASSERT_EQ(rig.panel->selectedId(), 2);
    EXPECT_EQ(rig.panel->nameField()->text(), QStringLiteral("SPK-2"));
    // The edit below has to start from the bands of slot 2, so the read must be over first.
    ASSERT_TRUE(spinUntil([&rig] { return rig.panel->slotLoaded(); }));

    ASSERT_TRUE(wheel(rig.panel->eqPanel()->bar(4), 120));
    // The gain is taken from the panel instead of being written out, so the test does not depend
    // on how far one notch moves a band.
    const int gain = rig.panel->bands()[4]->gain;
    ASSERT_NE(gain, 0);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(gainAt(rig.slotPreset(2), 4), gain);
    // Slot 1 keeping its zero shows that the edit was addressed to the chosen slot and not to the
    // one the panel opened on.
    EXPECT_EQ(gainAt(rig.slotPreset(1), 4), 0);

    rig.clearName();
    QTest::keyClicks(rig.panel->nameField(), QStringLiteral("Sub-Left"));
    QTest::mouseClick(rig.panel->writeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.ended(QStringLiteral("spkEff.writeSuccess")));

    const sim::ProcessorState state = rig.link.processor->state();
    // The processor keeps a name in ten bytes padded with zeros: eight letters and two zeros here,
    // five and five for SPK-1. The length is passed because QByteArray would otherwise stop at the
    // first zero.
    EXPECT_EQ(state.speakerNames[1], QByteArray("Sub-Left\0\0", 10));
    EXPECT_EQ(state.speakerNames[0], QByteArray("SPK-1\0\0\0\0\0", 10));
    EXPECT_EQ(rig.panel->slotList()->itemText(1), QStringLiteral("Sub-Left"));
    // The session's map is keyed by slot number, so key 2 is the name at index 1 above.
    EXPECT_EQ(rig.link.service.speakerNames().value(2), QStringLiteral("Sub-Left"));
    EXPECT_EQ(rig.link.service.speakerNames().value(1), QStringLiteral("SPK-1"));
    // Writing the name must leave the preset under it as the edit made it.
    EXPECT_EQ(gainAt(rig.slotPreset(2), 4), gain);
}

// Read takes the slot's bands into the panel (and its curve and bars) without touching any
// other slot.
TEST(SpeakerEffectPanel, ReadShowsTheSlotsBands)
{
    SpeakerRig rig([](sessiontest::SimLink &link) { chooseSpeaker(link, 4); });
    // This preset also holds a filter at 1000, yet Read leaves the panel's at 100: it takes only
    // the bands. Choosing a slot from the list brings the filter too, as
    // ShowsAndSavesWhatTheChosenSlotHolds checks.
    const model::ParamNode stored = distinctPreset(40);
    // Stored after the panel has opened, so the panel still shows the old bands and only the Read
    // below can bring these.
    rig.setSlotPreset(4, stored);
    press(rig.panel->readButton());
    ASSERT_TRUE(rig.ended(QStringLiteral("spkEff.readSuccess")));
    // The record and the bars are checked separately, since new bands could reach one without the
    // other.
    for (int position = 0; position < 10; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(rig.panel->bands()[std::size_t(position)]->gain, gainAt(stored, position));
        EXPECT_EQ(rig.panel->eqPanel()->bar(position)->info()->gain, gainAt(stored, position));
    }
    // The panel's own filter stays as it was.
    EXPECT_EQ(valueAt(rig.panel->info(), "hpfFreq"), 100);
    ASSERT_TRUE(rig.link.settle());
    // Slot 3 is the neighbour an index off by one would hit.
    EXPECT_EQ(gainAt(rig.slotPreset(3), 0), 0);
}

// Open applies the file to the chosen slot: its fields arrive at that slot (not at the current
// mode or another slot) and the bands show on the panel.
TEST(SpeakerEffectPanel, OpenAppliesTheFileToTheChosenSlot)
{
    SpeakerRig rig([](sessiontest::SimLink &link) { chooseSpeaker(link, 5); });
    const model::ParamNode file = distinctPreset(60);
    const model::Result<model::Bytes> bytes = model::writeSpeakerPresetFile(file);
    ASSERT_TRUE(bytes.isOk());
    rig.link.files.files.insert(QStringLiteral("/presets/top.se"), bytesOf(bytes.value()));
    // Queues the answer of the next file dialog. With nothing queued the dialog counts as
    // cancelled, which other tests use on purpose.
    rig.platform.fileNames.push_back(QStringLiteral("/presets/top.se"));
    // Taken before the click so that the untouched slots and modes can be compared byte for byte
    // afterwards.
    const sim::ProcessorState before = rig.link.processor->state();

    QTest::mouseClick(rig.panel->openButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.ended(QStringLiteral("spkEff.openSuccess")));
    ASSERT_EQ(rig.platform.calls.size(), 1u);
    EXPECT_EQ(rig.platform.calls[0].call, uitest::FakePlatform::Call::OpenFile);
    EXPECT_EQ(rig.platform.calls[0].filter, QStringLiteral("Speaker effect(*.se)"));
    for (int position = 0; position < 10; ++position)
        EXPECT_EQ(rig.panel->bands()[std::size_t(position)]->gain, gainAt(file, position));

    // The success notice does not promise that the fields have reached the processor, so the test
    // waits for them. Band 9 of this file is 100 - 60 = 40, not the default 0, so the wait cannot
    // end on the old preset.
    ASSERT_TRUE(
        spinUntil([&rig, &file] { return gainAt(rig.slotPreset(5), 9) == gainAt(file, 9); }));
    ASSERT_TRUE(rig.link.settle());
    const sim::ProcessorState after = rig.link.processor->state();
    // Comparing the encoded bytes covers each encoded field at once, the filter included.
    EXPECT_EQ(after.speakerPresets[4], bytesOf(model::encodeFields(file)));
    EXPECT_NE(valueAt(rig.slotPreset(5), "hpfFreq"), 100);
    for (std::size_t slot = 0; slot < after.speakerPresets.size(); ++slot) {
        if (slot != 4) {
            EXPECT_EQ(after.speakerPresets[slot], before.speakerPresets[slot]) << slot;
        }
    }
    // The file belongs to a speaker slot, so the modes must stay as they were.
    EXPECT_EQ(after.modes, before.modes);
}

// Save writes the panel's record under the chosen name with the files' extension and says so.
TEST(SpeakerEffectPanel, SaveWritesThePanelsRecord)
{
    SpeakerRig rig;
    ASSERT_TRUE(wheel(rig.panel->eqPanel()->bar(2), -120));
    // The edited gain is the mark by which the saved file is recognised below; at 0 it could not
    // be told from a default record.
    const int gain = rig.panel->bands()[2]->gain;
    ASSERT_NE(gain, 0);
    // The name has no extension; the panel adds it, so the file is looked for as /presets/mine.se.
    rig.platform.fileNames.push_back(QStringLiteral("/presets/mine"));
    QTest::mouseClick(rig.panel->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.ended(QStringLiteral("spkEff.saveSuccess")));
    ASSERT_TRUE(spinUntil(
        [&rig] { return rig.link.files.files.contains(QStringLiteral("/presets/mine.se")); }));
    const QByteArray saved = rig.link.files.files.value(QStringLiteral("/presets/mine.se"));
    // Reading the file back with the model's own reader checks that it is a valid preset file as
    // well as that it exists.
    const model::Result<model::ParamNode> read
        = model::readSpeakerPresetFile(model::Bytes(saved.begin(), saved.end()));
    ASSERT_TRUE(read.isOk());
    EXPECT_EQ(gainAt(read.value(), 2), gain);
    ASSERT_TRUE(rig.link.settle());
}

// Every operation that fails closes the overlay and shows its own failure notice; a cancelled
// file dialog shows nothing at all.
TEST(SpeakerEffectPanel, FailuresCloseTheOverlayAndSaySo)
{
    // Several notices below are compared as finished English sentences, so the language must be
    // fixed before they are made.
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    struct Case
    {
        const char *name;
        std::function<void(SpeakerRig &)> arrange;
        // A pointer to the getter, because the table is built before any panel exists.
        QPushButton *(SpeakerEffectPanel::*button)() const;
        const char *notice; // null: none
    };
    // Starts from the current knobs so that only the corruption setting changes; a value of 1
    // spoils each reply.
    const auto spoilReplies = [](SpeakerRig &rig) {
        sim::SimKnobs knobs = rig.link.knobs();
        knobs.corruptEvery = 1;
        rig.link.setKnobs(knobs);
    };
    // Each row names the state to arrange, the button to click and the one notice to expect. The
    // cancelled rows arrange nothing, which leaves the dialog queue empty.
    const Case cases[] = {
        { "read, replies spoilt", spoilReplies, &SpeakerEffectPanel::readButton,
            "spkEff.readFailed" },
        { "write, replies spoilt", spoilReplies, &SpeakerEffectPanel::writeButton,
            "spkEff.writeFailed" },
        { "open, no such file",
            [](SpeakerRig &rig) { rig.platform.fileNames.push_back(QStringLiteral("/gone.se")); },
            &SpeakerEffectPanel::openButton, "Failed to open: No such file or directory" },
        { "open, not a speaker file",
            [](SpeakerRig &rig) {
                // The content begins with the two letters of a zip signature but is no archive, so
                // the failure comes from reading the file and not from finding it.
                rig.link.files.files.insert(QStringLiteral("/bad.se"), QByteArray("PK-not-zip"));
                rig.platform.fileNames.push_back(QStringLiteral("/bad.se"));
            },
            &SpeakerEffectPanel::openButton, "Failed to open: Not a zip archive" },
        { "open, cancelled", [](SpeakerRig &) {}, &SpeakerEffectPanel::openButton, nullptr },
        { "save, cancelled", [](SpeakerRig &) {}, &SpeakerEffectPanel::saveButton, nullptr },
        { "save, folder refuses the file",
            [](SpeakerRig &rig) {
                // The refused path carries the extension, since the panel adds .se to the name
                // chosen in the dialog before it saves.
                rig.link.files.failingSaves.push_back(QStringLiteral("/locked/mine.se"));
                rig.platform.fileNames.push_back(QStringLiteral("/locked/mine"));
            },
            &SpeakerEffectPanel::saveButton, "Save failed: Permission denied" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps the knobs, queued names and notices of one case out of
        // the next.
        SpeakerRig rig;
        // Runs after the panel has finished loading, so the spoilt replies hit only the clicked
        // operation.
        c.arrange(rig);
        QTest::mouseClick((rig.panel.get()->*c.button)(), Qt::LeftButton);
        if (c.notice) {
            EXPECT_TRUE(rig.ended(QString::fromLatin1(c.notice)));
            EXPECT_EQ(rig.noticeKeys(), QStringList { QString::fromLatin1(c.notice) });
        } else {
            // A cancelled dialog gives no notice to wait for, so the recorded dialog call is the
            // sign that the click was handled.
            EXPECT_TRUE(spinUntil([&rig] { return rig.platform.calls.size() == 1; }));
            EXPECT_FALSE(rig.panel->loading().isShown());
            EXPECT_TRUE(rig.noticeKeys().isEmpty());
        }
        rig.link.setKnobs({});
    }
}

// The panel shows what the chosen slot holds, at opening and on every choice, and Save writes
// exactly that; a slot that cannot be read is said so, and Save then refuses rather than write
// the defaults as if the slot held them.
TEST(SpeakerEffectPanel, ShowsAndSavesWhatTheChosenSlotHolds)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    model::ParamNode lifted = model::createSpeakerPresetSection();
    std::dynamic_pointer_cast<model::EqField>(lifted.fieldAt("eq.4"))->value.gain = 60;
    const model::ParamNode other = distinctPreset(30);
    SpeakerRig rig([&](sessiontest::SimLink &link) {
        chooseSpeaker(link, 3);
        SpeakerRig::storeInSlot(link, 3, lifted);
        SpeakerRig::storeInSlot(link, 4, other);
    });
    ASSERT_EQ(rig.panel->selectedId(), 3);
    EXPECT_TRUE(rig.panel->recordKnown());
    for (int position = 0; position < 10; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(rig.panel->bands()[std::size_t(position)]->gain, position == 4 ? 60 : 0);
        EXPECT_EQ(rig.panel->eqPanel()->bar(position)->info()->gain, position == 4 ? 60 : 0);
    }
    EXPECT_TRUE(rig.noticeKeys().isEmpty());

    rig.platform.fileNames.push_back(QStringLiteral("/presets/slot3"));
    QTest::mouseClick(rig.panel->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.ended(QStringLiteral("spkEff.saveSuccess")));
    const QByteArray saved = rig.link.files.files.value(QStringLiteral("/presets/slot3.se"));
    const model::Result<model::ParamNode> file
        = model::readSpeakerPresetFile(model::Bytes(saved.begin(), saved.end()));
    ASSERT_TRUE(file.isOk());
    EXPECT_EQ(model::encodeFields(file.value()), model::encodeFields(lifted));

    // Another slot: its bands and its filter.
    QTest::keyClick(rig.panel->slotList(), Qt::Key_Down);
    ASSERT_EQ(rig.panel->selectedId(), 4);
    ASSERT_TRUE(spinUntil([&rig] { return rig.panel->slotLoaded(); }));
    for (int position = 0; position < 10; ++position)
        EXPECT_EQ(rig.panel->bands()[std::size_t(position)]->gain, gainAt(other, position));
    EXPECT_EQ(valueAt(rig.panel->info(), "hpfFreq"), valueAt(rig.slotPreset(4), "hpfFreq"));
    EXPECT_NE(valueAt(rig.panel->info(), "hpfFreq"), 100);
    // Showing a slot sends nothing to it.
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(rig.link.processor->state().speakerPresets[3], bytesOf(model::encodeFields(other)));

    // A slot that does not answer.
    sim::SimKnobs knobs = rig.link.knobs();
    knobs.corruptEvery = 1;
    rig.link.setKnobs(knobs);
    QTest::keyClick(rig.panel->slotList(), Qt::Key_Down);
    ASSERT_EQ(rig.panel->selectedId(), 5);
    ASSERT_TRUE(rig.ended(QStringLiteral("spkEff.readFailed")));
    EXPECT_FALSE(rig.panel->recordKnown());
    rig.link.setKnobs({});
    rig.platform.fileNames.push_back(QStringLiteral("/presets/slot5"));
    QTest::mouseClick(rig.panel->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.ended(QStringLiteral("Save failed: the slot could not be read")));
    EXPECT_FALSE(rig.link.files.files.contains(QStringLiteral("/presets/slot5.se")));

    // Pictures for a look by eye: the refusal at 640 × 360 in both languages. The notice is drawn
    // on the panel, in the language shown.
    rig.panel->resize(640, 360);
    QImage english;
    for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
             std::pair { ui::text::Language::Zh, "zh" } }) {
        texts.setLanguage(language);
        rig.platform.fileNames.push_back(QStringLiteral("/presets/slot5"));
        QTest::mouseClick(rig.panel->saveButton(), Qt::LeftButton);
        const QString refusal
            = ui::text::withReason(u"msg.saveProfile.fail", ui::text::text(u"reason.slotNotRead"));
        ASSERT_TRUE(rig.ended(refusal));
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        const std::string name = std::string("panel-speaker-save-refused-") + suffix + ".png";
        SCOPED_TRACE(name);
        const QImage picture = rig.panel->grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(name.c_str())));
        EXPECT_TRUE(uitest::everyDrawn<ui::ToastNotice>(picture, *rig.panel));
        EXPECT_TRUE(uitest::differsFromFirst(english, picture));
    }
    texts.setLanguage(ui::text::Language::En);
}

// A name read that fails keeps the ten first entries and the editor; an answer without names
// (or no processor at all) replaces the panel by the red failure text.
TEST(SpeakerEffectPanel, SlotNamesThatCannotBeRead)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    {
        SCOPED_TRACE("replies spoilt");
        // The link has synchronised by now, so the spoilt replies hit only the reads the panel
        // makes when it opens.
        SpeakerRig rig([](sessiontest::SimLink &link) {
            sim::SimKnobs knobs;
            knobs.corruptEvery = 1;
            link.setKnobs(knobs);
        });
        rig.link.setKnobs({});
        ASSERT_EQ(rig.panel->slotList()->count(), 10);
        // The fallback names run from fx1 to fx10. The editor stays usable with them, unlike in
        // the cases below, where no entry is left.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(rig.panel->slotList()->itemText(i), u"fx" + QString::number(i + 1));
        EXPECT_EQ(rig.panel->selectedId(), 1);
        EXPECT_EQ(rig.panel->nameField()->text(), QStringLiteral("fx1"));
        EXPECT_TRUE(rig.panel->readButton()->isVisible());
        EXPECT_FALSE(rig.panel->failureText()->isVisible());
    }
    // The empty function in the last row has a second use: the loop also takes it as the sign not
    // to connect at all.
    const std::pair<const char *, std::function<void(sessiontest::SimLink &)>> empty[] = {
        { "no names answered",
            [](sessiontest::SimLink &link) {
                sim::SimKnobs knobs;
                knobs.noSpeakerNames = true;
                link.setKnobs(knobs);
            } },
        { "no processor", {} },
    };
    for (const auto &[name, prepare] : empty) {
        SCOPED_TRACE(name);
        SpeakerRig rig(prepare, prepare != nullptr);
        EXPECT_TRUE(rig.panel->slotEntries().empty());
        // Zero means that no slot is chosen, since real ids begin at 1.
        EXPECT_EQ(rig.panel->selectedId(), 0);
        EXPECT_TRUE(rig.panel->failureText()->isVisible());
        EXPECT_EQ(rig.panel->failureText()->text(), QStringLiteral("Failed to load speaker"));
        // The limits describe a strong red without fixing the exact shade: white or yellow text
        // fails on its green part, dark text on its red part.
        const QColor shown = rig.panel->failureText()->palette().color(QPalette::WindowText);
        EXPECT_GT(shown.red(), 200);
        EXPECT_LT(shown.green(), 128);
        EXPECT_FALSE(rig.panel->readButton()->isVisible());
        EXPECT_FALSE(rig.panel->eqPanel()->isVisible());
    }
}

// Each control is named by its visible label, in either language, and the buttons press through
// accessibility.
TEST(SpeakerEffectPanel, ControlsCarryTheirLabelsInBothLanguages)
{
    SpeakerRig rig;
    ui::text::TextService texts;
    struct Case
    {
        QWidget *widget;
        const char *english;
        const char *chinese;
    };
    const Case cases[] = {
        { rig.panel->slotList(), "Speaker Model", "音箱型号" },
        { rig.panel->nameField(), "Please input name", "请输入名称" },
        { rig.panel->readButton(), "Read", "读取" },
        { rig.panel->writeButton(), "Write", "写入" },
        { rig.panel->openButton(), "Open", "打开" },
        { rig.panel->saveButton(), "Save", "保存" },
    };
    // English comes last, which leaves the shared language as other tests expect it.
    for (const auto &[language, english] : { std::pair { ui::text::Language::Zh, false },
             std::pair { ui::text::Language::En, true } }) {
        texts.setLanguage(language);
        QApplication::processEvents();
        for (const Case &c : cases) {
            const QString expected = QString::fromUtf8(english ? c.english : c.chinese);
            EXPECT_EQ(c.widget->accessibleName(), expected);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(c.widget);
            // A drop-down is checked through its relation to its label, because its accessible
            // text is not relied on for the name; the other widgets must return the name
            // themselves.
            if (qobject_cast<QComboBox *>(c.widget)) {
                // Screen readers name a drop-down by the label it is labelled by.
                const auto labels = accessible->relations(QAccessible::Label);
                // Fatal, because the next line takes the first entry.
                ASSERT_EQ(labels.size(), 1);
                EXPECT_EQ(labels.at(0).first->text(QAccessible::Name), expected);
            } else {
                EXPECT_EQ(accessible->text(QAccessible::Name), expected);
            }
            // A button's visible caption must match too, so that what is read aloud is what is
            // seen.
            if (auto *button = qobject_cast<QPushButton *>(c.widget)) {
                EXPECT_EQ(button->text(), expected);
            }
        }
    }
    // No file name is queued, so the dialog is cancelled; only the fact that it was asked for
    // counts here.
    press(rig.panel->saveButton());
    EXPECT_TRUE(spinUntil([&rig] { return rig.platform.calls.size() == 1; }));
    EXPECT_EQ(rig.platform.calls[0].call, uitest::FakePlatform::Call::SaveFile);
}

// Ctrl+S's page (index 10) holds the speaker effect panel.
TEST(SpeakerEffectPanel, IsThePagesSpeakerEffectPanel)
{
    shelltest::ShellPage shell;
    ASSERT_TRUE(shell.showConnected());
    // The key goes to the page and not to a panel, since the shortcut is what switches the tab.
    QTest::keyClick(shell.page.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(shell.page->selectedTabIndex(), ui::DevicePage::kSpeakerEffectPanel);
    auto *panel = shell.page->panelArea()->current()->findChild<SpeakerEffectPanel *>();
    ASSERT_NE(panel, nullptr);
    // The name field is filled from the loaded names, so they have to be there before it is
    // compared.
    EXPECT_TRUE(spinUntil([panel] { return panel->namesLoaded(); }));
    EXPECT_EQ(panel->nameField()->text(), QStringLiteral("SPK-1"));
}

// Pictures for a look by eye: the panel in the page at 980 × 650 and 640 × 360 in both
// languages, and its failure state.
TEST(SpeakerEffectPanel, Pictures)
{
    const auto settle = [] {
        // New captions change sizes; their layout requests travel up one parent per turn.
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
    };
    {
        shelltest::ShellPage shell;
        ASSERT_TRUE(shell.showConnected());
        shell.page->setSelectedTabIndex(ui::DevicePage::kSpeakerEffectPanel);
        auto *panel = shell.page->panelArea()->current()->findChild<SpeakerEffectPanel *>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(spinUntil([panel] { return panel->namesLoaded(); }));
        for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
            shell.page->resize(size);
            QImage english;
            for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
                     std::pair { ui::text::Language::Zh, "zh" } }) {
                shell.texts.setLanguage(language);
                settle();
                const std::string file
                    = "page-speaker-effect-" + std::to_string(size.width()) + '-' + suffix + ".png";
                SCOPED_TRACE(file);
                const QImage picture = shell.page->grab().toImage();
                EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str())));
                // The panel's bars and curve show on the page, captions in the language shown.
                EXPECT_TRUE(uitest::everyDrawn<ui::EqBar>(picture, *shell.page));
                EXPECT_TRUE(uitest::everyDrawn<ui::EqCurveView>(picture, *shell.page));
                EXPECT_TRUE(uitest::differsFromFirst(english, picture));
            }
        }
    }
    SpeakerRig failed([](sessiontest::SimLink &link) {
        sim::SimKnobs knobs;
        knobs.noSpeakerNames = true;
        link.setKnobs(knobs);
    });
    ui::text::TextService texts;
    QImage english;
    for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
             std::pair { ui::text::Language::Zh, "zh" } }) {
        texts.setLanguage(language);
        settle();
        const std::string file = std::string("panel-speaker-effect-failed-") + suffix + ".png";
        SCOPED_TRACE(file);
        const QImage picture = failed.panel->grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str())));
        // The failure text is drawn in place of the bars, in the language shown.
        QLabel *text = failed.panel->failureText();
        ASSERT_TRUE(text->isVisibleTo(failed.panel.get()));
        const QRect area(text->mapTo(failed.panel.get(), QPoint(0, 0)), text->size());
        EXPECT_GT(uitest::inkPixels(picture, area, picture.pixelColor(area.topLeft())), 0);
        EXPECT_EQ(uitest::drawnWidgets<ui::EqBar>(picture, *failed.panel).checked, 0);
        EXPECT_TRUE(uitest::differsFromFirst(english, picture));
    }
    texts.setLanguage(ui::text::Language::En);
}
