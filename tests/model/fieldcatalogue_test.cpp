#include "model/eq/eqtables.h"
#include "model/params/blockcodec.h"
#include "model/params/fieldcatalogue.h"
#include "model/params/fieldtext.h"
#include "model/params/parametertree.h"
#include "model/params/treejson.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Every leaf path of a JSON form that holds a number ("music.eq.3.gain", "lr.mscVol.num"), and
// with `flags` also those holding true or false ("music.eq.3.bypassed").
void numberLeaves(const std::string &path, const model::Json &value, std::vector<std::string> &out,
    bool flags = false)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            numberLeaves(path.empty() ? it.key() : path + '.' + it.key(), it.value(), out, flags);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            numberLeaves(path + '.' + std::to_string(i), value[i], out, flags);
    } else if (value.is_number() || (flags && value.is_boolean())) {
        out.push_back(path);
    }
}

std::vector<std::string> treeLeaves()
{
    std::vector<std::string> leaves;
    numberLeaves({}, model::toJson(model::createParameterTree()), leaves, true);
    return leaves;
}

std::string shown(std::string_view path, std::int32_t stored)
{
    const auto entry = model::findField(path);
    return entry ? entry->shown(stored).text : "(no entry)";
}

std::optional<double> typed(std::string_view path, std::string_view text)
{
    const auto entry = model::findField(path);
    return entry ? entry->storedFromText(text) : std::nullopt;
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

// What a stored value reads as on screen, field by field, at the edges of each kind of display.
TEST(FieldCatalogue, ShowsStoredValuesAsTheScreensDo)
{
    struct Case
    {
        const char *path;
        std::int32_t stored;
        const char *expected;
    };
    const Case cases[] = {
        // The compressor: a microphone's threshold on its own scale, an output's 14 dB higher.
        { "mic1.compThrsh", -400, "-40.0" },
        { "mic1.compThrsh", 0, "0.0" },
        { "mic3.compThrsh", -205, "-20.5" },
        { "lr.compThrsh", -400, "-26.0" },
        { "subwoofer.compThrsh", 0, "14.0" },
        { "lr.compAttack", 1, "0.5" },
        { "mic1.compAttack", 200, "100.0" },
        { "center.compRelease", 1, "10" },
        { "center.compRelease", 200, "2000" },
        { "lr.compRatio", 10, "1.0" },
        { "lr.compRatio", 99, "9.9" },
        { "lr.compRatio", 100, "10" },
        { "lr.compRatio", 190, "100" },
        // Tenths of a hertz; a filter at the table's end reads OFF.
        { "music.eq.3.frequency", 253, "25.3" },
        { "music.eq.3.frequency", 10000, "1000" },
        { "music.hpfFreq", 10, "OFF" },
        { "effect.echoLpfFreq", 220000, "OFF" },
        { "effect.revHDamping", 100, "OFF" },
        // Gains and Q.
        { "music.eq.2.gain", -45, "-4.5" },
        { "music.eq.2.gain", 0, "0.0" },
        { "effect.revEq.1.q", 707, "7.07" },
        { "lr.eq.0.sq", 40, "0.40" },
        // Delays in tenths of a millisecond, the right echo around its centre, a reverb time in
        // tens of milliseconds.
        { "lr.lchDelay", 1200, "120.0" },
        { "subwoofer.delay", 5, "0.5" },
        { "effect.echoRDelay", 0, "-50" },
        { "effect.echoRDelay", 50, "0" },
        { "effect.revTime", 90, "900" },
        { "effect.echoDelay", 500, "500" },
        // Choices with fixed captions or text keys, toggles (the subwoofer's the other way).
        { "music.input", 2, "OPT" },
        { "system.mic3Fbc", 0, "OFF" },
        { "subwoofer.polarity", 1, "180°" },
        { "subwoofer.lpfSlope", 0, "LinkWitz 48dB" },
        { "lr.hpfSlope", 1, "ButterWorth 24dB" },
        { "music.eq.0.type", 2, "HS" },
        { "effect.revModel", 1, "eff.rev.room" },
        { "system.autoSave", 1, "manual" },
        { "system.lchMute", 1, "field.on" },
        { "subwoofer.subCtrlLrCh", 0, "field.on" },
        { "subwoofer.subCtrlLrCh", 1, "field.off" },
        // An entry past a choice's captions reads as its number.
        { "music.input", 7, "7" },
        { "lr.mscVol.num", 150, "150" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.path, c.stored), c.expected) << c.path << " = " << c.stored;
}

TEST(FieldCatalogue, ReadsTypedTextIntoStoredUnits)
{
    struct Case
    {
        const char *path;
        const char *text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { "mic1.compThrsh", "-20", -200 },
        { "lr.compThrsh", "-20", -340 },
        { "surround.compThrsh", " 14 ", 0 },
        { "lr.compAttack", "2.5", 5 },
        { "lr.compRelease", "300", 30 },
        { "lr.compRatio", "4", 40 },
        { "lr.compRatio", "9.9", 99 },
        { "lr.compRatio", "10", 100 },
        { "lr.compRatio", "20", 110 },
        { "lr.compRatio", "x", std::nullopt },
        { "lr.compThrsh", "", std::nullopt },
        { "lr.compThrsh", "1 2", std::nullopt },
        { "lr.compThrsh", "inf", std::nullopt },
        { "center.delay", "+12.5", 125 },
        // Between two steps: not rounded here.
        { "center.delay", "0.05", 0.5 },
        { "effect.echoRDelay", "-5", 45 },
        // Digits below ten drop off a reverb time.
        { "effect.revTime", "129", 12 },
        { "music.eq.1.frequency", "25.3", 253 },
        { "music.input", "EXT", 1 },
        { "music.input", "2", 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " <- \"" + c.text + '"');
        const auto stored = typed(c.path, c.text);
        ASSERT_EQ(stored.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_DOUBLE_EQ(*stored, *c.expected);
        }
    }
}

// Every value a number field can hold reads back as itself when its shown text is typed again:
// the decimals shown are enough and the two conversions are each other's inverse.
TEST(FieldCatalogue, ShownNumbersReadBackAsTheStoredValue)
{
    // Paths of one row share its conversions: each row once, with one of its paths.
    std::set<std::string_view> rows;
    int compared = 0;
    for (const std::string &path : treeLeaves()) {
        const auto entry = model::findField(path);
        ASSERT_TRUE(entry.has_value()) << path;
        if (!entry->limits || entry->display == model::FieldDisplay::Choice
            || entry->display == model::FieldDisplay::Toggle || !rows.insert(entry->pattern).second)
            continue;
        std::vector<std::int32_t> values;
        if (entry->display == model::FieldDisplay::Frequency) {
            // A frequency travels as a table entry.
            for (int code = 0; code <= model::kLastFrequencyCode; ++code)
                values.push_back(model::frequencyFromCode(code));
        } else {
            for (std::int32_t v = entry->limits->minimum; v <= entry->limits->maximum; ++v)
                values.push_back(v);
        }
        for (const std::int32_t stored : values) {
            const std::string text = entry->shown(stored).text;
            if (text == "OFF")
                continue;
            const auto back = entry->storedFromText(text);
            ASSERT_TRUE(back.has_value()) << path << " = " << stored << " reads " << text;
            ASSERT_EQ(std::lround(*back), stored) << path << " reads " << text;
            ++compared;
        }
    }
    EXPECT_GT(compared, 60000);
}

// A field added to the tree without an entry would have no caption, unit or conversion; an entry
// naming no caption would speak of the field by its member name.
TEST(FieldCatalogue, EveryLeafOfTheTreeHasAnEntry)
{
    const std::vector<std::string> leaves = treeLeaves();
    ASSERT_GT(leaves.size(), 600u);
    // The fields the program shows no control for.
    const auto uncaptioned = [](std::string_view path) {
        return path.starts_with("system._") || path == "subwoofer._unknown"
            || path.ends_with("mic2VolPhase") || path.ends_with("mic2VolNum")
            || path.starts_with("subwoofer.mic1Ctrl") || path.starts_with("subwoofer.mic2")
            || path.starts_with("effect.mic") || path == "system.singMode"
            || path == "system.subCtrlMode" || path == "system.mscGain";
    };
    for (const std::string &path : leaves) {
        const auto entry = model::findField(path);
        ASSERT_TRUE(entry.has_value()) << path;
        EXPECT_EQ(entry->captionKey.empty(), uncaptioned(path)) << path;
        if (entry->display == model::FieldDisplay::Choice && !entry->captions.empty()) {
            ASSERT_TRUE(entry->limits.has_value()) << path;
            EXPECT_EQ(entry->captions.size(), std::size_t(entry->limits->maximum + 1)) << path;
        }
    }
}

// The sentence a report or a message speaks about a field, over a stand-in table of texts that
// shows which key went where.
TEST(FieldCatalogue, ValueTextNamesChannelItemAndMember)
{
    const model::TextLookup text = [](std::string_view key) -> std::string {
        if (key == "field.value")
            return "{{name}}: {{value}}";
        if (key == "field.within")
            return "{{outer}} · {{inner}}";
        if (key == "field.band")
            return "EQ {{band}}";
        if (key == "field.bandOf")
            return "{{eq}} {{band}}";
        return '<' + std::string(key) + '>';
    };
    struct Case
    {
        const char *path;
        std::int32_t stored;
        const char *expected;
    };
    const Case cases[] = {
        { "music.eq.2.gain", -45, "<tab.msc> · EQ 3 · <eq.gain>: -4.5 dB" },
        { "effect.echoEq.0.frequency", 10000,
            "<tab.effect> · <eff.eqType.echo> 1 · <eq.freq>: 1000 Hz" },
        { "mic1.compThrsh", -200, "<tab.mic> · <comp.thrsh>: -20.0 dBu" },
        { "lr.mscVol.num", 150, "<tab.lr> · <mscVol>: 150" },
        { "lr.mscVol.phase", 1, "<tab.lr> · <mscVol> · <a11y.polarity>: <field.on>" },
        { "rec2.vol", 80, "Rec.R · <rec.rec2Vol>: 80" },
        // A record send is named after its own output, not as an output's mix level.
        { "rec2.micVol.num", 100, "Rec.R · <rec.rec2MicVol>: 100" },
        { "effect.revModel", 3, "<tab.effect> · <eff.effectPreset>: <eff.rev.bighall>" },
        { "music.hpfFreq", 10, "<tab.msc> · <hpf>: OFF" },
        { "system._input", 7, "<tab.sys> · _input: 7" },
        { "nowhere.at.all", 3, "nowhere.at.all: 3" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(model::fieldValueText(c.path, c.stored, text), c.expected) << c.path;

    // The same place and caption without a value, for a whole band or level as a write names it.
    const std::pair<const char *, const char *> names[] = {
        { "music.eq.2", "<tab.msc> · EQ 3" },
        { "music.eq.2.gain", "<tab.msc> · EQ 3 · <eq.gain>" },
        { "effect.revEq.0", "<tab.effect> · <eff.eqType.reverb> 1" },
        { "lr.mscVol", "<tab.lr> · <mscVol>" },
        { "lr.mscVol.phase", "<tab.lr> · <mscVol> · <a11y.polarity>" },
        { "rec2.micVol", "Rec.R · <rec.rec2MicVol>" },
        { "music.input", "<tab.msc> · <msc.input>" },
        { "system._input", "<tab.sys> · _input" },
    };
    for (const auto &[path, expected] : names)
        EXPECT_EQ(model::fieldNameText(path, text), expected) << path;
}
