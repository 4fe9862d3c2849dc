/*
 * Checks the parameter tree that the block codec and the path lookups rely on. Sections are walked
 * with forEachField and encoded to bytes, and the results are held against tables of sizes,
 * offsets, indices and default values written out here. Further tests cover lookup by path, the
 * negated compressor thresholds and the sharing of field objects between trees. The tables depend
 * on member order, so moving a member in the schema shifts the offsets and indices behind it.
 */
#include "model/eq/eqtables.h"
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"

#include <gtest/gtest.h>
#include <set>

using namespace model;

namespace {

// What one section must look like: its name, its block number, how many fields a walk visits (each
// band counts as one) and how many bytes they encode to.
struct SectionCase
{
    const char *name;
    int block;
    std::size_t fields;
    std::size_t bytes;
};

// Rows are compared by position, so they must stay in tree order, which is also the block order
// from 0 to 10. For music, 15 bands of 8 bytes and 5 words of 2 bytes give 20 fields and 130
// bytes. The field counts add up to 263, the total used by the walk test.
const SectionCase kSections[] = {
    { "music", 0, 20, 130 },
    { "mic1", 1, 23, 136 },
    { "mic3", 2, 23, 136 },
    { "effect", 3, 45, 180 },
    { "lr", 4, 26, 110 },
    { "surround", 5, 21, 84 },
    { "center", 6, 21, 82 },
    { "subwoofer", 7, 27, 82 },
    { "rec1", 8, 8, 16 },
    { "rec2", 9, 8, 16 },
    { "system", 10, 41, 82 },
};

} // namespace

TEST(ParameterTree, SectionsInBlockOrderWithTheirSizesAndBlockNumbers)
{
    const ParameterTree tree = createParameterTree();
    ASSERT_EQ(tree.root().size(), std::size(kSections));
    for (std::size_t i = 0; i < std::size(kSections); ++i) {
        const SectionCase &c = kSections[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tree.root().nameAt(i), c.name);
        const ParamNode &section = tree.root().at(i);
        std::size_t fields = 0;
        forEachField(section, [&](const FieldPtr &field, const std::string &) {
            ++fields;
            EXPECT_EQ(field->menu(), c.block);
        });
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(encodeFields(section).size(), c.bytes);
    }
}

// Every table row's offset must be where the walk really puts the field, and indices must run up
// by one except for the subwoofer's placeholder.
TEST(ParameterTree, SchemaOffsetsAndIndicesMatchTheWalk)
{
    // The speaker preset schema is not part of the tree's own list, so it is added to a copy and
    // goes through the same checks.
    std::vector<SectionSchema> all(treeSchema().begin(), treeSchema().end());
    all.push_back(speakerPresetSchema());
    for (const SectionSchema &schema : all) {
        SCOPED_TRACE(std::string(schema.name));
        const ParamNode section = createSection(schema);
        // Both counters run on across the members of a section. In music the 15 bands move the
        // offset from 0 to 120 and the index from 0 to 15, which is where hpfFreq must start.
        std::size_t offset = 0;
        int expectedIndex = 0;
        for (const MemberSchema &member : schema.members) {
            SCOPED_TRACE(std::string(member.name));
            const ParamNode *node = section.child(member.name);
            ASSERT_NE(node, nullptr);
            // This must come before the walk below, which moves the offset past the member's own
            // fields.
            EXPECT_EQ(static_cast<std::size_t>(member.offset), offset);
            forEachField(*node, [&](const FieldPtr &field, const std::string &) {
                // A placeholder keeps index -1 and uses up no number, so the next real field
                // continues the count. Its bytes are still added to the offset, because it takes
                // up room in the block.
                if (member.index < 0) {
                    EXPECT_EQ(field->menuIdx(), -1);
                } else {
                    EXPECT_EQ(field->menuIdx(), expectedIndex++);
                }
                offset += field->blockSize();
            });
        }
        // A member left out at the end of the table would pass the checks above but fail on this
        // total.
        EXPECT_EQ(offset, schema.blockSize);
    }
}

TEST(ParameterTree, DefaultBlocksHoldTheDefaultsAtTheirOffsets)
{
    const ParameterTree tree = createParameterTree();
    struct Spot
    {
        const char *section;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // A word is stored as two digits in base 250, the high one first. Code 298 is 1 * 250 + 48 and
    // appears as 1, 48; code 362 appears as 1, 112. A band's gain is stored with 250 added, so
    // gain 0 appears as 1, 0.
    const Spot spots[] = {
        // band 0: PEQ, sq code 0, 25.3 Hz = code 14, gain 0 + 250, q code 16
        { "music", 0, { 0, 0, 0, 14, 1, 0, 0, 16 } },
        { "music", 120,
            { 0, 0, 1, 112, 0, 0, 0, 0, 0, 80 } }, // hpf off, lpf 22 kHz = code 362, maxVol 80
        { "mic1", 122, { 0, 0, 0, 10, 0, 1, 0, 1, 0, 0, 0, 0, 0, 80 } },
        { "mic3", 134, { 0, 0 } },
        { "effect", 0, { 0, 0, 0, 0, 0, 1, 1, 48, 0, 0, 0, 50, 0, 1, 1, 111 } }, // 59900 = code 298
        { "effect", 16, { 0, 0, 0, 10, 1, 0, 0, 16 } }, // 23.4 Hz = code 10
        { "effect", 178, { 0, 80 } },
        { "lr", 14, { 0, 0, 0, 0, 0, 27, 1, 0, 0, 16 } }, // hpf off, band 0 at 32.5 Hz = code 27
        { "subwoofer", 10, { 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 143 } }, // hpf 19.7 Hz, lpf 303 Hz
        { "rec1", 0, { 0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 0, 80 } },
        { "system", 0, std::vector<std::uint8_t>(82, 0) },
    };
    for (const Spot &spot : spots) {
        SCOPED_TRACE(std::string(spot.section) + " @" + std::to_string(spot.offset));
        const Bytes block = encodeFields(*tree.section(spot.section));
        // The test must stop here if the block is too short, because the iterators below would run
        // past its end.
        ASSERT_LE(spot.offset + spot.bytes.size(), block.size());
        EXPECT_EQ(Bytes(block.begin() + static_cast<long>(spot.offset),
                      block.begin() + static_cast<long>(spot.offset + spot.bytes.size())),
            spot.bytes);
    }
}

TEST(ParameterTree, DefaultBandsFollowTheSectionTables)
{
    const ParameterTree tree = createParameterTree();
    const struct
    {
        const char *path;
        // Frequencies are in tenths of a hertz: 253 is 25.3 Hz and 160000 is 16 kHz.
        std::int32_t frequency;
    } cases[] = {
        { "music.eq.0", 253 },
        { "music.eq.14", 160000 },
        { "mic3.eq.7", 6300 },
        { "lr.eq.9", 160000 },
        { "surround.eq.0", 579 },
        { "center.eq.6", 160000 },
        { "subwoofer.eq.4", 2500 },
        { "effect.echoEq.0", 234 },
        { "effect.revEq.2", 6180 },
        { "effect.effEq.4", 163000 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        auto field = tree.fieldAs<EqField>(c.path);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->value.frequency, c.frequency);
        // The values 100 and 40 are the ones that the default blocks show as q code 16 and sq code
        // 0.
        EXPECT_EQ(field->value.q, 100);
        EXPECT_EQ(field->value.sq, 40);
        EXPECT_EQ(field->value.gain, 0);
        EXPECT_FALSE(field->value.isBypassed());
    }
    // Every default band frequency is a table entry, so it survives the codes unchanged.
    forEachField(tree.root(), [](const FieldPtr &field, const std::string &path) {
        if (field->ftype() != FieldType::Eq)
            return;
        // The static_cast is valid only after the type check above.
        const std::int32_t f = static_cast<EqField &>(*field).value.frequency;
        EXPECT_EQ(frequencyFromCode(codeFromFrequency(f)), f) << path;
    });
    // The subwoofer has bands 0 to 4, so 5 is the first number without a default. The system
    // section has no bands at all.
    EXPECT_FALSE(defaultBand("subwoofer", 5).has_value());
    EXPECT_FALSE(defaultBand("system", 0).has_value());
    EXPECT_EQ(defaultBand("speaker", 9)->frequency, 160000);
}

TEST(ParameterTree, PathLookup)
{
    const ParameterTree tree = createParameterTree();
    // The subwoofer's placeholder has index -1 and does not shift the fields around it.
    const struct
    {
        const char *path;
        int menu;
        int menuIdx;
        FieldType type;
    } found[] = {
        { "music.eq.3", 0, 3, FieldType::Eq },
        { "music.hpfFreq", 0, 15, FieldType::Word },
        { "mic1.eq.0", 1, 1, FieldType::Eq },
        { "system.mode", 10, 4, FieldType::Word },
        { "subwoofer._unknown", 7, -1, FieldType::Word },
        { "subwoofer.polarity", 7, 6, FieldType::Word },
        { "lr.mic2VolNum", 4, 25, FieldType::Byte },
        { "effect.revLateVol", 3, 25, FieldType::Level },
    };
    for (const auto &c : found) {
        SCOPED_TRACE(c.path);
        const FieldPtr field = tree.field(c.path);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->menu(), c.menu);
        EXPECT_EQ(field->menuIdx(), c.menuIdx);
        EXPECT_EQ(field->ftype(), c.type);
        // For "system.mode" this is 10 * 256 + 4 = 2564. With index -1 the result is -1 whatever
        // the menu is, because all bits are set, so a placeholder cannot be told apart by its
        // hash.
        EXPECT_EQ(field->hash(), (c.menu << 8) | c.menuIdx);
    }
    // Covers an index past the end, an empty step, an index that is not a plain number, a step
    // below a field, a list instead of a field, and a leading dot. Each must give null rather than
    // the nearest match.
    for (const char *path : { "music.eq.15", "music.eq.", "music.", "nosuch", "music.eq.x",
             "music.eq.-1", "music.hpfFreq.x", "music.eq", "", ".music.eq.0" }) {
        EXPECT_FALSE(tree.field(path)) << path;
    }
    EXPECT_TRUE(tree.root().find("music.eq")->isList());
}

TEST(ParameterTree, WalkPathsFollowTheGivenName)
{
    const ParameterTree tree = createParameterTree();
    std::vector<std::string> named;
    forEachField(
        *tree.section("music"),
        [&](const FieldPtr &, const std::string &path) { named.push_back(path); }, "music");
    ASSERT_EQ(named.size(), 20u);
    EXPECT_EQ(named[0], "music.eq.0");
    EXPECT_EQ(named[14], "music.eq.14");
    EXPECT_EQ(named[15], "music.hpfFreq");
    std::vector<std::string> unnamed;
    forEachField(
        *tree.section("music"),
        [&](const FieldPtr &, const std::string &path) { unnamed.push_back(path); }, "");
    // The dot in front belongs to the member step. The code that strips the first character of a
    // walk path depends on it.
    EXPECT_EQ(unnamed[3], ".eq.3");
    EXPECT_EQ(unnamed[15], ".hpfFreq");

    std::set<std::string> paths;
    forEachField(
        tree.root(), [&](const FieldPtr &, const std::string &path) { paths.insert(path); });
    EXPECT_EQ(paths.size(), 263u); // every path unique
}

TEST(ParameterTree, CompressorThresholdsAreStoredNegated)
{
    ParameterTree tree = createParameterTree();
    int thresholds = 0;
    forEachField(tree.root(), [&](const FieldPtr &field, const std::string &path) {
        // Gives null for bands and levels, which have no conversion to check.
        auto *value = asValueField(field.get());
        const bool isThreshold = path.find("compThrsh") != std::string::npos;
        if (isThreshold)
            ++thresholds;
        if (value) {
            // Comparing the two conditions works both ways: it fails for a threshold that is not
            // negated and for another field that is.
            EXPECT_EQ(value->conversion() == ValueConversion::Negated, isThreshold) << path;
        }
    });
    // Guards against a renamed member, with which the loop would find no threshold and still pass.
    EXPECT_EQ(thresholds, 6);

    auto field = tree.fieldAs<WordField>("lr.compThrsh");
    // decodeField returns the number of bytes it used. The stored 20 becomes -20 in the field and
    // goes back to 20 when encoded.
    EXPECT_EQ(decodeField(std::vector<std::uint8_t> { 0, 20 }, *field), 2u);
    EXPECT_EQ(field->value, -20);
    EXPECT_EQ(encodeField(*field), (Bytes { 0, 20 }));
}

TEST(ParameterTree, SpeakerPresetSection)
{
    const ParamNode section = createSpeakerPresetSection();
    EXPECT_EQ(encodeFields(section).size(), 84u);
    EXPECT_EQ(static_cast<ValueField &>(*section.fieldAt("hpfFreq")).value, 100);
    // Two single words come before the ten bands, so band 9 has index 2 + 9 = 11. The size follows
    // in the same way: 2 * 2 + 10 * 8 = 84 bytes.
    EXPECT_EQ(section.fieldAt("eq.9")->menuIdx(), 11);
    EXPECT_EQ(section.fieldAt("eq.9")->menu(), 11);
    EXPECT_EQ(static_cast<EqField &>(*section.fieldAt("eq.0")).value.frequency, 325);
}

TEST(ParameterTree, CopiesShareFieldObjectsButNewTreesDoNot)
{
    const ParameterTree first = createParameterTree();
    // Copying a tree copies the pointers to its fields. Being const does not protect the values,
    // as the write through `first` below shows.
    const ParameterTree shared = first;
    const ParameterTree fresh = createParameterTree();
    EXPECT_EQ(shared.field("music.eq.3"), first.field("music.eq.3"));
    EXPECT_NE(fresh.field("music.eq.3"), first.field("music.eq.3"));
    first.fieldAs<WordField>("system.autoLock")->value = 1;
    EXPECT_EQ(shared.fieldAs<WordField>("system.autoLock")->value, 1);
    EXPECT_EQ(fresh.fieldAs<WordField>("system.autoLock")->value, 0);
}

// How the device session installs a dance tree: whole sections and single members of another
// tree put in place, after which a change through either tree is seen in both.
TEST(ParameterTree, MembersCanBeReplacedBySharedOnes)
{
    ParameterTree sing = createParameterTree();
    ParameterTree dance = createParameterTree();
    *dance.section("system") = *sing.section("system");
    *dance.root().find("music.input") = ParamNode(sing.field("music.input"));

    dance.fieldAs<WordField>("system.autoLock")->value = 1;
    // Input is the third word after the 120 bytes of bands, at offset 124. A value of 2 therefore
    // shows in the low byte, 125.
    sing.fieldAs<WordField>("music.input")->value = 2;
    dance.fieldAs<EqField>("music.eq.0")->value.gain = -30;
    EXPECT_EQ(sing.fieldAs<WordField>("system.autoLock")->value, 1);
    EXPECT_EQ(dance.fieldAs<WordField>("music.input")->value, 2);
    // Only the input member of music was replaced, so the bands still belong to each tree alone.
    EXPECT_EQ(sing.fieldAs<EqField>("music.eq.0")->value.gain, 0);
    // The shared field still encodes at its place in both blocks.
    EXPECT_EQ(encodeFields(*dance.section("music"))[125], 2);
}
