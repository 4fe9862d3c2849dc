/*
 * Tests how values move between parameter trees and which fields are picked for writing. Each test
 * builds fresh trees, so a change made in one cannot leak into another. The copy tests put values
 * in one side, call copyFields with the destination first, and then check both the values and the
 * list of fields it returns. The rest hold the reverb presets to a table of numbers and compare
 * the lists from listWriteFields by path.
 */
#include "model/params/blockcodec.h"
#include "model/params/fieldcopy.h"
#include "model/params/parametertree.h"
#include "model/params/reverbpresets.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace model;

namespace {

// Turns field pointers back into paths by walking the whole subtree once per wanted field. The
// result therefore follows the order of `fields`, and a field that is not in the subtree adds
// nothing. The walk gives paths such as ".eq.0" here, so the first character is cut off.
std::vector<std::string> pathsOf(const ParamNode &subtree, const std::vector<FieldPtr> &fields)
{
    std::vector<std::string> paths;
    for (const FieldPtr &wanted : fields) {
        forEachField(subtree, [&](const FieldPtr &field, const std::string &path) {
            if (field == wanted)
                paths.push_back(path.substr(1));
        });
    }
    return paths;
}

} // namespace

TEST(CopyFields, CopiesValuesOfMatchingKindsOnly)
{
    ParameterTree destination = createParameterTree();
    ParameterTree source = createParameterTree();
    const FieldPtr destinationBand = destination.field("music.eq.2");

    // The reference stays valid after the temporary pointer is gone because the source tree still
    // holds the field.
    EqBand &band = source.fieldAs<EqField>("music.eq.2")->value;
    band.type = 2;
    band.frequency = 4050;
    band.gain = -60;
    band.q = 250;
    band.sq = 71;
    band.setBypassed(true);
    source.fieldAs<LevelField>("lr.micVol")->num = 40;
    source.fieldAs<LevelField>("lr.micVol")->phase = 1;
    source.fieldAs<WordField>("music.hpfFreq")->value = 1010;

    const auto copied = copyFields(destination.root(), source.root());
    // The count is that of the whole tree, though only three fields were changed above: a matched
    // field is listed even when its value was already equal.
    EXPECT_EQ(copied.size(), 263u);
    EXPECT_EQ(destination.fieldAs<EqField>("music.eq.2")->value, band);
    EXPECT_TRUE(destination.fieldAs<EqField>("music.eq.2")->value.isBypassed());
    EXPECT_EQ(destination.fieldAs<LevelField>("lr.micVol")->num, 40);
    EXPECT_EQ(destination.fieldAs<LevelField>("lr.micVol")->phase, 1);
    EXPECT_EQ(destination.fieldAs<WordField>("music.hpfFreq")->value, 1010);
    // Objects stay; only values move.
    EXPECT_EQ(destination.field("music.eq.2"), destinationBand);
    EXPECT_NE(destination.field("music.eq.2"), source.field("music.eq.2"));

    // A byte field and a word field of the same name are not copied into each other.
    ParamNode bytes;
    // Both fields get the same numbers and the same member name, so their kind is the only thing
    // that can stop the copy.
    auto byte = std::make_shared<ByteField>(4, 24);
    byte->value = 1;
    bytes.add("mic2VolPhase", ParamNode(byte));
    ParamNode words;
    auto word = std::make_shared<WordField>(4, 24);
    word->value = 9;
    words.add("mic2VolPhase", ParamNode(word));
    EXPECT_TRUE(copyFields(bytes, words).empty());
    EXPECT_TRUE(copyFields(words, bytes).empty());
    // The two values differ from the start, so a copy in either direction would show here.
    EXPECT_EQ(byte->value, 1);
    EXPECT_EQ(word->value, 9);
}

TEST(CopyFields, AcceptSeesTheInnermostNamedMember)
{
    const ParameterTree destination = createParameterTree();
    const ParameterTree source = createParameterTree();
    std::vector<std::string> seen;
    // For "revEq.3" the callback must get "revEq", not the list index "3". Otherwise the test for
    // equality below would accept none of the bands.
    const auto copied = copyFields(*destination.section("effect"), *source.section("effect"),
        [&](const ParamField &, std::string_view member) {
            seen.emplace_back(member);
            return member == "revEq";
        });
    // The callback is asked about all 45 effect fields, including the 40 it turns down.
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "revEq"), 5);
    // pathsOf compares pointers and the two trees share no fields, so this also proves that the
    // returned list holds the destination's fields, not the source's.
    EXPECT_EQ(pathsOf(*destination.section("effect"), copied),
        (std::vector<std::string> { "revEq.0", "revEq.1", "revEq.2", "revEq.3", "revEq.4" }));
}

TEST(CopyFields, OnlyMembersBothSidesHave)
{
    ParameterTree tree = createParameterTree();
    ReverbPresets presets;
    const ParamNode &room = *presets.preset("ROOM");
    ParamNode &effect = *tree.section("effect");
    // The preset has 13 members and the effect section 45 fields. The filter limits the copy to
    // the names that the preset has.
    const auto copied = copyFields(effect, room, acceptMembersOf(room));
    EXPECT_EQ(copied.size(), 13u);
    EXPECT_EQ(tree.fieldAs<WordField>("effect.revHpfFreq")->value, 803);
    EXPECT_EQ(tree.fieldAs<WordField>("effect.revTime")->value, 543);
    EXPECT_EQ(tree.fieldAs<WordField>("effect.revLateHDamping")->value, 81600);
    EXPECT_EQ(tree.fieldAs<WordField>("effect.echoHpfFreq")->value, 197); // untouched

    // And back into the custom record: only its 13 members.
    tree.fieldAs<WordField>("effect.revTime")->value = 1234;
    tree.fieldAs<LevelField>("effect.revLateVol")->num = 44;
    // The roles are now swapped: the large section is the source, and the filter still comes from
    // the small record.
    EXPECT_EQ(copyFields(presets.custom(), effect, acceptMembersOf(presets.custom())).size(), 13u);
    EXPECT_EQ(static_cast<ValueField &>(*presets.custom().fieldAt("revTime")).value, 1234);
    EXPECT_EQ(static_cast<LevelField &>(*presets.custom().fieldAt("revLateVol")).num, 44);
    // ROOM keeps 543 although the tree's revTime became 1234 after the first copy. This holds only
    // because values are copied and the field objects are not shared.
    EXPECT_EQ(static_cast<ValueField &>(*presets.preset("ROOM")->fieldAt("revTime")).value, 543);
}

TEST(ReverbPresets, TableAndModelNumbers)
{
    const ReverbPresets presets;
    const struct
    {
        int model;
        const char *key;
        std::int32_t hpf, refHDamping, lateDelay, time, space, density, refNum, lateNum;
    } cases[] = {
        { 0, "CUSTOM", 803, 118000, 43, 5430, 57, 65, 30, 80 },
        { 1, "ROOM", 803, 78500, 70, 543, 57, 63, 0, 0 },
        { 2, "SMALLHALL", 1180, 118000, 20, 630, 57, 65, 30, 80 },
        { 3, "BIGHALL", 1610, 78500, 68, 700, 58, 65, 30, 80 },
        { 4, "VOICE", 1490, 101000, 68, 575, 59, 62, 0, 80 },
    };
    // The cast is unchecked, so this helper may be used only for value fields. The two volumes in
    // the table are level fields and are read through LevelField below.
    const auto value = [](const ParamNode &preset, const char *name) {
        return static_cast<ValueField &>(*preset.fieldAt(name)).value;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const ParamNode *preset = presets.forModel(c.model);
        // Pointers are compared: the number and the key must lead to the same record, not to two
        // equal ones.
        ASSERT_EQ(preset, presets.preset(c.key));
        ASSERT_EQ(preset->size(), 13u);
        EXPECT_EQ(value(*preset, "revHpfFreq"), c.hpf);
        EXPECT_EQ(value(*preset, "revRefHDamping"), c.refHDamping);
        EXPECT_EQ(value(*preset, "revLateDelay"), c.lateDelay);
        EXPECT_EQ(value(*preset, "revTime"), c.time);
        EXPECT_EQ(value(*preset, "revSpace"), c.space);
        EXPECT_EQ(value(*preset, "revDensity"), c.density);
        EXPECT_EQ(static_cast<LevelField &>(*preset->fieldAt("revRefVol")).num, c.refNum);
        EXPECT_EQ(static_cast<LevelField &>(*preset->fieldAt("revLateVol")).num, c.lateNum);
        // Same place as the effect section's fields.
        EXPECT_EQ(preset->fieldAt("revLateHDamping")->hash(), (3 << 8) | 21);
    }
    // Valid model numbers run from 0 to 4, and the nearest number on either side gives null.
    EXPECT_EQ(presets.forModel(5), nullptr);
    EXPECT_EQ(presets.forModel(-1), nullptr);
}

TEST(ListWriteFields, DefaultsAndEffectSelections)
{
    const ParameterTree tree = createParameterTree();
    const auto bands = [](const char *name, int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(std::string(name) + "." + std::to_string(i));
        return paths;
    };
    // The head is taken by value, so it can be extended and returned without touching the caller's
    // list.
    const auto join = [](std::vector<std::string> head, const std::vector<std::string> &tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct
    {
        const char *section;
        // An empty selection uses both default tests, one for the filter fields and one for the
        // bands. The tests see paths with the leading dot, as ".eq.0" in the last case shows,
        // while the expected paths have none.
        WriteSelection selection;
        std::vector<std::string> expected;
    } cases[] = {
        { "subwoofer", {}, join({ "hpfSlope", "hpfFreq", "lpfSlope", "lpfFreq" }, bands("eq", 5)) },
        { "lr", {}, join({ "hpfSlope", "hpfFreq" }, bands("eq", 10)) },
        { "music", {}, join(bands("eq", 15), { "hpfFreq", "lpfFreq" }) },
        { "rec1", {}, {} },
        { "effect", reverbWriteSelection(),
            join({ "revHpfFreq", "revLpfFreq" }, bands("revEq", 5)) },
        { "effect", echoWriteSelection(),
            join({ "echoHpfFreq", "echoLpfFreq" }, bands("echoEq", 5)) },
        { "effect", effectWriteSelection(),
            join({ "echoHpfFreq", "echoLpfFreq", "revHpfFreq", "revLpfFreq" }, bands("effEq", 5)) },
        // A selection that replaces one test keeps the default of the other.
        { "mic1", { {}, [](const std::string &path) { return path == ".eq.0"; } },
            { "hpfFreq", "eq.0" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section);
        const ParamNode &section = *tree.section(c.section);
        // The vectors are compared element by element, so the order of the fields counts as well
        // as the choice.
        EXPECT_EQ(pathsOf(section, listWriteFields(section, c.selection)), c.expected);
    }
}
