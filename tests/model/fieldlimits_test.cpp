#include "model/params/blockcodec.h"
#include "model/params/fieldlimits.h"
#include "model/params/parametertree.h"
#include "model/params/treejson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Every leaf path of a JSON form that holds a number ("music.eq.3.gain", "lr.mscVol.num").
void numberLeaves(const std::string &path, const model::Json &value, std::vector<std::string> &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            numberLeaves(path.empty() ? it.key() : path + '.' + it.key(), it.value(), out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            numberLeaves(path + '.' + std::to_string(i), value[i], out);
    } else if (value.is_number()) {
        out.push_back(path);
    }
}

} // namespace

// Per kind of value the edges (min, max, one past either end) and the values that once reached
// the processor unchecked.
TEST(FieldLimits, RefusesWhatTheControlsCannotReach)
{
    struct Case
    {
        const char *path;
        double value;
        bool accepted;
    };
    const Case cases[] = {
        // A choice: the stored modes and automatic.
        { "system.mode", 0, true },
        { "system.mode", 10, true },
        { "system.mode", 11, false },
        { "system.mode", -1, false },
        { "system.mode", 62499, false },
        // A switch.
        { "system.singMode", 1, true },
        { "system.singMode", 2, false },
        { "system.singMode", 9, false },
        { "system.mic2Bypassed", 1, true },
        { "system.mic2Bypassed", 2, false },
        { "lr.mscVol.phase", 2, false },
        // Band frequencies: the table's inner entries, never its "off" ends.
        { "music.eq.3.frequency", 197, true },
        { "music.eq.3.frequency", 196, false },
        { "music.eq.3.frequency", 1, false },
        { "music.eq.3.frequency", 202000, true },
        { "music.eq.3.frequency", 202001, false },
        { "music.eq.3.frequency", 220000, false },
        { "effect.revEq.4.frequency", 220000, false },
        // Gains.
        { "lr.eq.9.gain", -240, true },
        { "lr.eq.9.gain", -241, false },
        { "lr.eq.9.gain", 120, true },
        { "effect.echoEq.0.gain", 121, false },
        // Peaking and shelf Q.
        { "mic1.eq.0.q", 40, true },
        { "mic1.eq.0.q", 39, false },
        { "mic1.eq.0.q", 12800, true },
        { "mic1.eq.0.q", 12801, false },
        { "mic1.eq.0.sq", 200, true },
        { "mic1.eq.0.sq", 201, false },
        { "mic1.eq.0.sq", 5000, false },
        { "subwoofer.eq.4.type", 2, true },
        { "subwoofer.eq.4.type", 3, false },
        // Filter frequencies; the effect filters also take the setting their reset sends.
        { "music.hpfFreq", 10, true },
        { "music.hpfFreq", 9, false },
        { "music.hpfFreq", 3030, true },
        { "music.hpfFreq", 3031, false },
        { "music.lpfFreq", 220000, true },
        { "music.lpfFreq", 59899, false },
        { "effect.echoHpfFreq", 100, true },
        { "effect.echoHpfFreq", 196, false },
        { "effect.echoHpfFreq", 3031, false },
        { "effect.revLpfFreq", 220000, true },
        { "effect.revLpfFreq", 202001, false },
        // Numbers: a threshold stored as zero or less, levels, slopes, volumes.
        { "mic3.compThrsh", -400, true },
        { "mic3.compThrsh", -401, false },
        { "mic3.compThrsh", 1, false },
        { "lr.mscVol.num", 200, true },
        { "lr.mscVol.num", 201, false },
        { "effect.revRefVol.num", 80, true },
        { "effect.revRefVol.num", 81, false },
        { "subwoofer.hpfSlope", 4, true },
        { "lr.hpfSlope", 2, false },
        { "rec2.vol", 80, true },
        { "rec2.vol", 81, false },
        { "center.delay", 1201, false },
        { "effect.revSpace", 24, false },
        { "effect.revSpace", 25, true },
        { "effect.revSpace", 0, true },
        { "effect.revHDamping", 100, true },
        { "effect.revHDamping", 220000, false },
        // A word without a control keeps its whole range.
        { "system._input", 62499, true },
        { "system._input", 62500, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + std::to_string(c.value));
        EXPECT_EQ(!model::checkFieldValue(c.path, c.value).has_value(), c.accepted);
    }
    EXPECT_EQ(model::checkFieldValue("system.mode", 62499),
        "system.mode: 62499 is outside the allowed range 0 to 10");
    EXPECT_EQ(model::checkFieldValue("effect.echoHpfFreq", 150),
        "effect.echoHpfFreq: 150 is outside the allowed range 197 to 3030, or 100 (off)");
}

// A field added to the tree without a row would go unchecked.
TEST(FieldLimits, EveryNumberOfTheTreeHasARow)
{
    std::vector<std::string> leaves;
    numberLeaves({}, model::toJson(model::createParameterTree()), leaves);
    ASSERT_GT(leaves.size(), 500u);
    for (const std::string &path : leaves)
        EXPECT_TRUE(model::fieldLimits(path).has_value()) << path;
}

// What a fresh processor holds, read back through the codec, is taken again as it stands: a dump
// of it can be applied.
TEST(FieldLimits, AFreshProcessorsValuesAreAccepted)
{
    const model::ParameterTree defaults = model::createParameterTree();
    model::ParameterTree decoded = model::createParameterTree();
    for (std::size_t i = 0; i < defaults.root().size(); ++i) {
        const model::Bytes bytes = model::encodeFields(defaults.root().at(i));
        model::decodeFields(bytes, decoded.root().at(i));
    }
    EXPECT_EQ(model::outOfRange({}, model::toJson(decoded)), std::vector<std::string> {});
}

// A value given as an object is checked member by member, each refusal naming its path.
TEST(FieldLimits, OutOfRangeWalksObjectsAndLists)
{
    const auto refused = model::outOfRange("music",
        model::Json::parse(
            R"({"hpfFreq": 1, "eq": [{"gain": 5}, {"frequency": 220000, "q": 12801}]})"));
    EXPECT_EQ(refused,
        (std::vector<std::string> { "music.hpfFreq: 1 is outside the allowed range 10 to 3030",
            "music.eq.1.frequency: 220000 is outside the allowed range 197 to 202000",
            "music.eq.1.q: 12801 is outside the allowed range 40 to 12800" }));
    EXPECT_TRUE(model::outOfRange("music.eq.2", model::Json::parse(R"({"gain": -240})")).empty());
}
