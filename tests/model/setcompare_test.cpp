#include "model/compare/setcompare.h"
#include "model/params/fieldcatalogue.h"
#include "model/params/treejson.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

using model::Json;

// Every leaf of a JSON dump with its stored number (a flag as 0 or 1), keyed by its path.
void leaves(const std::string &path, const Json &value, std::map<std::string, std::int32_t> &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            leaves(path.empty() ? it.key() : path + '.' + it.key(), it.value(), out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            leaves(path + '.' + std::to_string(i), value[i], out);
    } else if (value.is_boolean()) {
        out[path] = value.get<bool>() ? 1 : 0;
    } else {
        out[path] = value.get<std::int32_t>();
    }
}

Json dumpOf(const model::ParameterSet &set)
{
    Json out = Json::object();
    out["sing"] = model::toJson(*set.sing);
    out["dance"] = model::toJson(*set.dance);
    if (set.speaker)
        out["speaker"] = model::toJson(*set.speaker);
    return out;
}

using Row = std::tuple<std::string, std::int32_t, std::int32_t>;

// The diff made without the compare: both dumps flattened and matched key by key.
std::map<std::string, std::pair<std::int32_t, std::int32_t>> dumpDiff(
    const model::ParameterSet &a, const model::ParameterSet &b)
{
    std::map<std::string, std::int32_t> left;
    std::map<std::string, std::int32_t> right;
    leaves({}, dumpOf(a), left);
    leaves({}, dumpOf(b), right);
    EXPECT_EQ(left.size(), right.size());
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> out;
    for (const auto &[path, value] : left) {
        const auto other = right.find(path);
        if (other != right.end() && other->second != value)
            out[path] = { value, other->second };
    }
    return out;
}

// Changes every `every`-th leaf of a subtree to another allowed value (its limits' far end, or
// the flag turned over), through the same JSON paths the tool sets.
void changeLeaves(model::ParamNode &root, const Json &dump, std::size_t every, std::size_t first)
{
    std::map<std::string, std::int32_t> paths;
    leaves({}, dump, paths);
    std::size_t position = 0;
    for (const auto &[path, value] : paths) {
        if (position++ % every != first)
            continue;
        Json next;
        if (path.ends_with(".bypassed") || path.ends_with(".phase")) {
            next = path.ends_with(".bypassed") ? Json(value == 0) : Json(value == 0 ? 1 : 0);
        } else if (const auto limits = model::fieldLimits(path)) {
            next = value == limits->maximum ? limits->minimum : limits->maximum;
        } else {
            next = value + 1;
        }
        (void)model::setFromJson(root, path, next);
    }
}

struct Sets
{
    model::ParameterTree sing[2] = { model::createParameterTree(), model::createParameterTree() };
    model::ParameterTree dance[2] = { model::createParameterTree(), model::createParameterTree() };
    model::ParamNode speaker[2]
        = { model::createSpeakerPresetSection(), model::createSpeakerPresetSection() };

    model::ParameterSet side(int i, bool withSpeaker = true)
    {
        return { &sing[i], &dance[i], withSpeaker ? &speaker[i] : nullptr };
    }
};

} // namespace

// The compare lists exactly the leaves whose values differ in the two dumps, grouped by family
// and channel in walk order, with each channel's count.
TEST(SetCompare, ListsWhatAKeyByKeyDiffOfTheDumpsFinds)
{
    Sets sets;
    changeLeaves(sets.sing[1].root(), model::toJson(sets.sing[1]), 3, 0);
    changeLeaves(sets.dance[1].root(), model::toJson(sets.dance[1]), 7, 2);
    model::ParamNode speakerRoot;
    speakerRoot.add("speaker", sets.speaker[1]);
    changeLeaves(speakerRoot, Json { { "speaker", model::toJson(sets.speaker[1]) } }, 4, 1);

    const auto expected = dumpDiff(sets.side(0), sets.side(1));
    ASSERT_GT(expected.size(), 300U);
    const model::SetComparison comparison = model::compareSets(sets.side(0), sets.side(1));

    std::map<std::string, std::pair<std::int32_t, std::int32_t>> found;
    for (const model::FieldDifference &difference : comparison.differences) {
        EXPECT_TRUE(
            found.emplace(difference.dumpPath(), std::pair(difference.a, difference.b)).second)
            << difference.dumpPath();
    }
    EXPECT_EQ(found, expected);

    // Grouped: each (family, channel) once, in order, its count its rows'.
    std::size_t row = 0;
    for (const model::ChannelDifferences &channel : comparison.channels) {
        ASSERT_GT(channel.count, 0U);
        for (std::size_t i = 0; i < channel.count; ++i, ++row) {
            ASSERT_LT(row, comparison.differences.size());
            EXPECT_EQ(comparison.differences[row].family, channel.family);
            EXPECT_EQ(comparison.differences[row].section(), channel.section);
        }
    }
    EXPECT_EQ(row, comparison.differences.size());
    EXPECT_EQ(comparison.channels.front().family, model::Family::Sing);
    EXPECT_EQ(comparison.channels.front().section, "music");
    EXPECT_EQ(comparison.channels.back().family, model::Family::Speaker);
    EXPECT_EQ(comparison.channels.size(), 11U + 11U + 1U);

    // The other way round, the same rows with the values swapped.
    const model::SetComparison back = model::compareSets(sets.side(1), sets.side(0));
    ASSERT_EQ(back.differences.size(), comparison.differences.size());
    for (std::size_t i = 0; i < back.differences.size(); ++i) {
        EXPECT_EQ(back.differences[i].path, comparison.differences[i].path);
        EXPECT_EQ(back.differences[i].a, comparison.differences[i].b);
        EXPECT_EQ(back.differences[i].b, comparison.differences[i].a);
    }
}

TEST(SetCompare, EqualSetsGiveNoRows)
{
    Sets sets;
    EXPECT_TRUE(model::compareSets(sets.side(0), sets.side(1)).equal());
    // The same changes on both sides, and a set against itself.
    for (int i = 0; i < 2; ++i) {
        changeLeaves(sets.sing[i].root(), model::toJson(sets.sing[i]), 2, 1);
        changeLeaves(sets.dance[i].root(), model::toJson(sets.dance[i]), 5, 0);
    }
    const model::SetComparison same = model::compareSets(sets.side(0), sets.side(1));
    EXPECT_TRUE(same.equal());
    EXPECT_TRUE(same.channels.empty());
    EXPECT_TRUE(model::compareSets(sets.side(1), sets.side(1)).equal());
    EXPECT_FALSE(
        model::compareSets(sets.side(0), { &sets.sing[0], &sets.sing[0], nullptr }).equal());
}

// A family only one side holds is not compared: a preset file has no speaker section.
TEST(SetCompare, ComparesOnlyTheFamiliesBothSidesHold)
{
    Sets sets;
    ASSERT_TRUE(model::setFromJson(sets.speaker[1], "hpfFreq", 2000));
    ASSERT_TRUE(model::setFromJson(sets.sing[1].root(), "lr.eq.3.gain", 15));
    ASSERT_TRUE(model::setFromJson(sets.dance[1].root(), "lr.mscVol.phase", 1));

    const auto rows = [](const model::SetComparison &comparison) {
        std::vector<Row> out;
        for (const auto &difference : comparison.differences)
            out.emplace_back(difference.dumpPath(), difference.a, difference.b);
        return out;
    };
    // The frequency lands on the table entry it travels as.
    const std::int32_t hpf = model::toJson(sets.speaker[0])["hpfFreq"].get<std::int32_t>();
    const std::int32_t hpfNow = model::toJson(sets.speaker[1])["hpfFreq"].get<std::int32_t>();
    EXPECT_EQ(rows(model::compareSets(sets.side(0), sets.side(1))),
        (std::vector<Row> { { "sing.lr.eq.3.gain", 0, 15 }, { "dance.lr.mscVol.phase", 0, 1 },
            { "speaker.hpfFreq", hpf, hpfNow } }));
    EXPECT_EQ(rows(model::compareSets(sets.side(0, false), sets.side(1))),
        (std::vector<Row> { { "sing.lr.eq.3.gain", 0, 15 }, { "dance.lr.mscVol.phase", 0, 1 } }));
    EXPECT_EQ(rows(model::compareSets({ nullptr, &sets.dance[0], nullptr }, sets.side(1))),
        (std::vector<Row> { { "dance.lr.mscVol.phase", 0, 1 } }));
}

// Rows in the words of the lookup; the language tables' own words are checked with the screens'
// texts (tests/ui).
TEST(SetCompare, RowsReadAsTheFieldsSentenceWithBothValues)
{
    const model::TextLookup text = [](std::string_view key) {
        if (key == "field.value")
            return std::string("{{name}}: {{value}}");
        if (key == "field.within")
            return std::string("{{outer}} · {{inner}}");
        if (key == "field.band")
            return std::string("EQ {{band}}");
        return "<" + std::string(key) + ">";
    };
    struct Case
    {
        model::FieldDifference difference;
        const char *expected;
    };
    const Case cases[] = {
        { { model::Family::Sing, "lr.eq.3.gain", -30, 15 },
            "<tab.lr> · EQ 4 · <eq.gain>: -3.0 dB → 1.5 dB" },
        { { model::Family::Dance, "music.hpfFreq", 10, 1000 }, "<tab.msc> · <hpf>: OFF → 100 Hz" },
        // Values that read alike on screen carry their stored values, or the row would seem
        // to change nothing.
        { { model::Family::Dance, "music.hpfFreq", 0, 10 },
            "<tab.msc> · <hpf>: OFF (0) → OFF (10)" },
        { { model::Family::Sing, "nowhere.at.all", 3, 4 }, "nowhere.at.all: 3 → 4" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(model::differenceText(c.difference, text), c.expected) << c.difference.path;
    EXPECT_EQ(model::channelText("rec1", text), "Rec.L");
    EXPECT_EQ(model::familyText(model::Family::Dance, text), "<dance>");
}
