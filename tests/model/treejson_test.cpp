/*
 * Checks the JSON form of a parameter tree in both directions. One test pins the order and layout
 * that toJson writes, two drive setFromJson with accepted and refused values, and the last copies
 * a whole tree through JSON. Every test builds its own tree, but the cases inside one table share
 * a tree, so their order matters. Encoded bytes serve as a second witness beside the JSON, since
 * they show what a field holds once it is packed for sending.
 */
#include "model/params/blockcodec.h"
#include "model/params/treejson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace model;

TEST(TreeJson, ShapeAndOrder)
{
    ParameterTree tree = createParameterTree();
    tree.fieldAs<WordField>("mic1.compThrsh")->value = -20;
    tree.fieldAs<EqField>("music.eq.1")->value.setBypassed(true);
    const Json json = toJson(tree);

    // items() yields keys in the order the object keeps them, so this list proves the walk order
    // of the tree. An object sorted by key would put "center" first.
    std::vector<std::string> sections;
    for (const auto &[name, value] : json.items())
        sections.push_back(name);
    EXPECT_EQ(sections,
        (std::vector<std::string> { "music", "mic1", "mic3", "effect", "lr", "surround", "center",
            "subwoofer", "rec1", "rec2", "system" }));
    EXPECT_EQ(json["music"].begin().key(), "eq");
    EXPECT_EQ(json["music"]["eq"].size(), 15u);
    // Comparing dumped text pins the order of the members as well as their values. Element 1 is
    // the second band, the one bypassed above.
    EXPECT_EQ(json["music"]["eq"][1].dump(),
        R"({"type":0,"frequency":401,"gain":0,"q":100,"sq":40,"bypassed":true})");
    EXPECT_EQ(json["music"]["lpfFreq"], 220000);
    EXPECT_EQ(json["mic1"]["compThrsh"], -20);
    EXPECT_EQ(json["rec1"]["micVol"].dump(), R"({"num":100,"phase":0})");
    EXPECT_EQ(json["subwoofer"]["_unknown"], 0);
    EXPECT_EQ(json["system"].size(), 41u);
    EXPECT_TRUE(json["system"].contains("_mscMaxVol"));

    // The first 43 characters end right after the first band's type, enough to show that both hpf
    // fields come before the eq array.
    EXPECT_EQ(toJson(createSpeakerPresetSection()).dump().substr(0, 43),
        R"({"hpfSlope":0,"hpfFreq":100,"eq":[{"type":0)");
}

TEST(TreeJson, SetValuesAtPaths)
{
    // The cases build on each other: the gain of -35 set at "music.eq.3.gain" is expected again in
    // the next case, whose object names only type, q and bypassed. Members an object leaves out
    // keep their values, while the given q of 123 is stored as 126.
    ParameterTree tree = createParameterTree();
    const struct
    {
        const char *path;
        const char *value;
        const char *read; // path whose JSON form is checked afterwards
        const char *expected;
    } cases[] = {
        { "system.mode", "3", "system.mode", "3" },
        { "lr.compThrsh", "-20", "lr.compThrsh", "-20" },
        { "music.hpfFreq", "1000", "music.hpfFreq",
            "1010" }, // stored as the table entry it travels as
        { "lr.micVol", R"({"phase":1})", "lr.micVol", R"({"num":0,"phase":1})" },
        { "music.eq.3.gain", "-35", "music.eq.3",
            R"({"type":0,"frequency":1010,"gain":-35,"q":100,"sq":40,"bypassed":false})" },
        { "music.eq.3", R"({"type":1,"q":123,"bypassed":true})", "music.eq.3",
            R"({"type":1,"frequency":1010,"gain":-35,"q":126,"sq":40,"bypassed":true})" },
        { "rec2", R"({"vol":7,"micVol":{"num":5}})", "rec2.vol", "7" },
        { "lr.mic2VolNum", "255", "lr.mic2VolNum", "255" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = setFromJson(tree.root(), c.path, Json::parse(c.value));
        ASSERT_TRUE(result) << result.error().toStdString();
        EXPECT_EQ(toJson(*tree.root().find(c.read)).dump(), c.expected);
    }
    // The set values travel: the frequency as its code, the threshold as its magnitude.
    EXPECT_EQ(encodeField(*tree.field("lr.compThrsh")), (Bytes { 0, 20 }));
    // The 1000 set above is held as 1010 and leaves as 0, 86. The plain number 1010 would be 3,
    // 242.
    EXPECT_EQ(encodeField(*tree.field("music.hpfFreq")), (Bytes { 0, 86 }));
}

TEST(TreeJson, RefusedValuesChangeNothing)
{
    ParameterTree tree = createParameterTree();
    // Taken before the first refusal and compared once after the last, so a partial write by any
    // case shows up.
    const Bytes before = encodeFields(tree.root());
    const struct
    {
        const char *path;
        const char *value;
        // For a bad value inside an object the message names the full path down to the member,
        // such as music.eq.3.gain; for an unknown member it names the enclosing record.
        const char *error;
    } cases[] = {
        { "music.nosuch", "1", R"(unknown parameter "music.nosuch")" },
        { "music.eq.15", "{}", R"(unknown parameter "music.eq.15")" },
        { "system.mode", "\"3\"", R"(system.mode: expected an integer, got "3")" },
        { "system.mode", "1.5", "system.mode: expected an integer, got 1.5" },
        { "system.mode", "62500", "system.mode: 62500 is outside 0 … 62499" },
        { "lr.compThrsh", "20", "lr.compThrsh: 20 is outside -62499 … 0" },
        { "lr.mic2VolNum", "256", "lr.mic2VolNum: 256 is outside 0 … 255" },
        { "lr.micVol", "3", R"(lr.micVol: expected an object with "num" and "phase")" },
        { "lr.micVol.phase", "2", "lr.micVol.phase: 2 is outside 0 … 1" },
        { "music.eq.3", R"({"gain":-250})", "music.eq.3.gain: -250 is outside -240 … 120" },
        { "music.eq.3", R"({"bypassed":1})", "music.eq.3.bypassed: expected true or false, got 1" },
        { "music.eq.3", R"({"colour":1})", R"(music.eq.3: unknown member "colour")" },
        { "music.eq", "[]", "music.eq: expected an array of 15 elements" },
        // A bad value late in a record must not leave the earlier members changed.
        { "rec1", R"({"vol":1,"micVol":{"num":-1}})", "rec1.micVol.num: -1 is outside 0 … 249" },
        { "music", R"({"input":4,"eq":{"0":{}}})", "music.eq: expected an array of 15 elements" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = setFromJson(tree.root(), c.path, Json::parse(c.value));
        // Stops the test if a value was accepted, because the next line reads an error that only a
        // failed result holds.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().toStdString(), c.error);
    }
    EXPECT_EQ(encodeFields(tree.root()), before);
}

TEST(TreeJson, WholeTreeRoundTrip)
{
    ParameterTree source = createParameterTree();
    source.fieldAs<EqField>("subwoofer.eq.2")->value.gain = -100;
    source.fieldAs<LevelField>("effect.revLateVol")->phase = 1;
    source.fieldAs<WordField>("subwoofer._unknown")->value = 12;
    ParameterTree target = createParameterTree();
    // The empty path addresses the root, so the dump of a whole tree is applied in one call.
    ASSERT_TRUE(setFromJson(target.root(), "", toJson(source)));
    // A changed field that toJson dropped or setFromJson skipped would keep its default in the
    // target and make the bytes differ.
    EXPECT_EQ(encodeFields(target.root()), encodeFields(source.root()));
}
