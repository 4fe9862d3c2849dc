#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/params/paramfield.h"
#include "model/presets/presetfile.h"
#include "tests/support/simlink.h"

#include <gtest/gtest.h>

using sessiontest::SimLink;

namespace {

// Encodes one top-level section as the processor stores it. The QByteArray constructor copies the
// bytes, so the result outlives the local buffer.
QByteArray blockOf(const model::ParameterTree &tree, std::size_t block)
{
    const model::Bytes bytes = model::encodeFields(tree.root().at(block));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// A preset file's two sets, each unlike the processor's defaults in every section that has a
// start-up volume or an EQ band.
model::PresetTrees presetFile()
{
    model::PresetTrees file { model::createParameterTree(), model::createParameterTree() };
    // The sing set gets shift 1 and the dance set shift 2: gain values of -10 and -20, maximum
    // volumes of 31 and 32. A load that mixed up the two sets would therefore show in the
    // comparison.
    int shift = 1;
    for (model::ParameterTree *tree : { &file.sing, &file.dance }) {
        model::forEachField(
            tree->root(), [&shift](const model::FieldPtr &field, const std::string &) {
                if (field->ftype() == model::FieldType::Eq)
                    static_cast<model::EqField *>(field.get())->value.gain = -10 * shift;
            });
        model::asValueField(tree->field("music.maxVol").get())->value = 30 + shift;
        ++shift;
    }
    return file;
}

// Blocks 0 … 9 of a stored set against a tree: the sections that differ.
QStringList differingBlocks(
    const sim::ProcessorState &state, int mode, const model::ParameterTree &tree)
{
    QStringList out;
    for (std::size_t block = 0; block < 10; ++block) {
        if (state.modes[std::size_t(mode)][block] != blockOf(tree, block))
            out << QString::fromStdString(tree.root().nameAt(block));
    }
    return out;
}

} // namespace

// A preset load reads back both sets it wrote: success means the processor holds the file.
// Lost replies cost resends, never a half-written processor reported as loaded; a field the
// processor acknowledges but does not keep is named, with the sections that were written.
TEST(VerifiedWrites, PresetLoadEndsEqualToTheFileOrNamesWhatWasNotWritten)
{
    struct Case
    {
        const char *name;
        int dropEvery;
        bool unstoredMaxVol;
    };
    const Case cases[] = {
        { "every reply arrives", 0, false },
        { "every 20th reply is lost", 20, false },
        { "every 7th reply is lost", 7, false },
        { "music.maxVol is acknowledged but never stored", 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimLink link;
        ASSERT_TRUE(link.connectAndSync());
        const model::PresetTrees file = presetFile();
        const model::FieldPtr maxVol = file.sing.field("music.maxVol");
        sim::SimKnobs knobs = link.knobs();
        knobs.dropEvery = c.dropEvery;
        if (c.unstoredMaxVol) {
            // Block and index come from the sing tree, but the knobs set here name no mode, so the
            // same field is lost from both sets.
            knobs.unstoredBlock = maxVol->menu();
            knobs.unstoredIndex = maxVol->menuIdx();
        }
        link.setKnobs(knobs);

        // The service gets a second, equally built file, so nothing it does to its trees can
        // change the expected ones in file.
        const device::Result<bool> written
            = QCoro::waitFor(link.service.afterProfileOpened(presetFile()));
        ASSERT_TRUE(link.settle());
        const sim::ProcessorState state = link.processor->state();
        const QStringList singLeft = differingBlocks(state, 0, file.sing);
        const QStringList danceLeft = differingBlocks(state, 11, file.dance);
        if (!c.unstoredMaxVol) {
            EXPECT_TRUE(written.isOk()) << written.error().toStdString();
            EXPECT_TRUE(singLeft.isEmpty()) << singLeft.join(u' ').toStdString();
            EXPECT_TRUE(danceLeft.isEmpty()) << danceLeft.join(u' ').toStdString();
            continue;
        }
        // The load fails as a whole, yet the comparisons below find just the music section
        // different, so the other sections were written.
        ASSERT_FALSE(written.isOk());
        EXPECT_EQ(singLeft, QStringList { QStringLiteral("music") });
        EXPECT_EQ(danceLeft, QStringList { QStringLiteral("music") });
        const QString text = written.error();
        EXPECT_TRUE(text.contains(QStringLiteral("not written: sing.music, dance.music")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("differs: sing.music.maxVol, dance.music.maxVol")))
            << text.toStdString();
        // The text "not written: sing.music" cannot satisfy this check, which needs mic1 right
        // after the prefix.
        EXPECT_TRUE(text.contains(QStringLiteral("written: sing.mic1"))) << text.toStdString();
    }
}

// Copy mode checks the other family's set the same way.
TEST(VerifiedWrites, CopyModeNamesAFieldTheProcessorDidNotKeep)
{
    SimLink link;
    ASSERT_TRUE(link.connectAndSync());
    model::asValueField(link.service.singTree().field("music.maxVol").get())->value = 17;
    const model::FieldPtr band = link.service.singTree().field("lr.eq.2");
    static_cast<model::EqField *>(band.get())->value.gain = -42;
    sim::SimKnobs knobs = link.knobs();
    knobs.unstoredBlock = band->menu();
    knobs.unstoredIndex = band->menuIdx();
    link.setKnobs(knobs);

    const device::Result<void> copied = QCoro::waitFor(link.service.copyMode());
    ASSERT_FALSE(copied.isOk());
    EXPECT_TRUE(copied.error().contains(QStringLiteral("not written: lr; differs: lr.eq.2.gain")))
        << copied.error().toStdString();
    ASSERT_TRUE(link.settle());
    const sim::ProcessorState state = link.processor->state();
    // The copy failed over lr, but block 0 still reached mode 11.
    EXPECT_EQ(state.modes[11][0], blockOf(link.service.singTree(), 0));

    // No block has the number -1, so the field is stored again, and a repeated copy must succeed
    // although the first one failed.
    knobs.unstoredBlock = -1;
    link.setKnobs(knobs);
    EXPECT_TRUE(QCoro::waitFor(link.service.copyMode()).isOk());
}

// A speaker preset sent to a slot is read back from that slot: lost replies cost resends, and a
// band the processor acknowledges but does not keep is named.
TEST(VerifiedWrites, SpeakerPresetIsReadBackFromItsSlot)
{
    for (const bool unstoredBand : { false, true }) {
        SCOPED_TRACE(
            unstoredBand ? "band 4 is acknowledged but never stored" : "every 7th reply is lost");
        SimLink link;
        ASSERT_TRUE(link.connectAndSync());
        const model::ParamNode record = model::createSpeakerPresetSection();
        const model::FieldPtr band = record.fieldAt("eq.3");
        ASSERT_TRUE(band);
        static_cast<model::EqField *>(band.get())->value.gain = 60;
        sim::SimKnobs knobs = link.knobs();
        if (unstoredBand) {
            knobs.unstoredBlock = band->menu();
            knobs.unstoredIndex = band->menuIdx();
        } else {
            knobs.dropEvery = 7;
        }
        link.setKnobs(knobs);

        const device::Result<void> sent
            = QCoro::waitFor(link.service.speakerSlots().applySpeakerPreset(record, 3));
        ASSERT_TRUE(link.settle());
        const model::Bytes expected = model::encodeFields(record);
        const bool slotHoldsRecord = link.processor->state().speakerPresets[2]
            == QByteArray(
                reinterpret_cast<const char *>(expected.data()), qsizetype(expected.size()));
        if (!unstoredBand) {
            EXPECT_TRUE(sent.isOk()) << sent.error().toStdString();
            EXPECT_TRUE(slotHoldsRecord);
            continue;
        }
        ASSERT_FALSE(sent.isOk());
        EXPECT_FALSE(slotHoldsRecord);
        EXPECT_TRUE(sent.error().contains(QStringLiteral("differs: speaker.eq.3.gain")))
            << sent.error().toStdString();
    }
}
