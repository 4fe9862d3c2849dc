#include "model/compare/setcompare.h"

#include <array>
#include <utility>

namespace model {

namespace {

// Walks two subtrees of one shape side by side and records each differing leaf. `path` grows
// and shrinks with the walk, so a path is built only for what differs.
class Walk
{
public:
    Walk(Family family, SetComparison &out, bool keepEqual = false)
        : m_family(family)
        , m_out(out)
        , m_keepEqual(keepEqual)
    { }

    void node(const ParamNode &a, const ParamNode &b)
    {
        if (a.isField() || b.isField()) {
            if (a.isField() && b.isField())
                field(*a.field(), *b.field());
            return;
        }
        const std::size_t base = m_path.size();
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::string name = a.nameAt(i);
            const ParamNode *other = b.child(name);
            if (!other)
                continue;
            if (!m_path.empty())
                m_path += '.';
            m_path += name;
            node(a.at(i), *other);
            m_path.resize(base);
        }
    }

private:
    void leaf(std::string_view member, std::int32_t a, std::int32_t b)
    {
        if (a == b && !m_keepEqual)
            return;
        std::string path = m_path;
        if (!member.empty())
            path.append(1, '.').append(member);
        m_out.differences.push_back({ m_family, std::move(path), a, b });
    }

    void field(const ParamField &a, const ParamField &b)
    {
        if (a.ftype() != b.ftype())
            return;
        switch (a.ftype()) {
        case FieldType::Byte:
        case FieldType::Word:
            leaf({}, static_cast<const ValueField &>(a).value,
                static_cast<const ValueField &>(b).value);
            return;
        case FieldType::Level: {
            const auto &from = static_cast<const LevelField &>(a);
            const auto &to = static_cast<const LevelField &>(b);
            leaf("num", from.num, to.num);
            leaf("phase", from.phase, to.phase);
            return;
        }
        case FieldType::Eq: {
            const EqBand &from = static_cast<const EqField &>(a).value;
            const EqBand &to = static_cast<const EqField &>(b).value;
            leaf("type", from.type, to.type);
            leaf("frequency", from.frequency, to.frequency);
            leaf("gain", from.gain, to.gain);
            leaf("q", from.q, to.q);
            leaf("sq", from.sq, to.sq);
            leaf("bypassed", from.isBypassed() ? 1 : 0, to.isBypassed() ? 1 : 0);
            return;
        }
        }
    }

    Family m_family;
    SetComparison &m_out;
    bool m_keepEqual;
    std::string m_path;
};

void countChannels(SetComparison &comparison)
{
    for (const FieldDifference &difference : comparison.differences) {
        const std::string_view section = difference.section();
        if (comparison.channels.empty() || comparison.channels.back().family != difference.family
            || comparison.channels.back().section != section)
            comparison.channels.push_back({ difference.family, std::string(section), 0 });
        if (difference.a != difference.b)
            ++comparison.channels.back().count;
    }
}

// `text` with every `marker` replaced by `value`.
std::string replaced(std::string text, std::string_view marker, std::string_view value)
{
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

std::string_view familyName(Family family)
{
    switch (family) {
    case Family::Sing:
        return "sing";
    case Family::Dance:
        return "dance";
    case Family::Speaker:
        return "speaker";
    }
    return {};
}

std::string_view FieldDifference::section() const
{
    return std::string_view(path).substr(0, path.find('.'));
}

std::string FieldDifference::dumpPath() const
{
    // The speaker section's paths start with its own name already.
    if (family == Family::Speaker)
        return path;
    return std::string(familyName(family)) + '.' + path;
}

namespace {

SetComparison walkSets(const ParameterSet &a, const ParameterSet &b, bool keepEqual)
{
    SetComparison out;
    if (a.sing && b.sing)
        Walk(Family::Sing, out, keepEqual).node(a.sing->root(), b.sing->root());
    if (a.dance && b.dance)
        Walk(Family::Dance, out, keepEqual).node(a.dance->root(), b.dance->root());
    if (a.speaker && b.speaker) {
        // The section is not part of a tree: its paths start with the section's own name.
        ParamNode a11;
        a11.add("speaker", *a.speaker);
        ParamNode b11;
        b11.add("speaker", *b.speaker);
        Walk(Family::Speaker, out, keepEqual).node(a11, b11);
    }
    countChannels(out);
    return out;
}

} // namespace

SetComparison compareSets(const ParameterSet &a, const ParameterSet &b)
{
    return walkSets(a, b, false);
}

SetComparison listSets(const ParameterSet &a, const ParameterSet &b)
{
    return walkSets(a, b, true);
}

std::string differenceText(const FieldDifference &difference, const TextLookup &text)
{
    // The row is the field's sentence for the first value with the second added to its value,
    // so the words and their order stay the page language's own.
    std::string then = fieldShownText(difference.path, difference.b, text);
    // Two stored values that read alike on screen ("OFF" for any value past a filter's end)
    // would make a row that seems to change nothing: the stored values are added to both.
    const std::string now = fieldShownText(difference.path, difference.a, text);
    const bool readAlike = now == then;
    if (readAlike)
        then += " (" + std::to_string(difference.b) + ")";
    const std::string change = readAlike
        ? now + " (" + std::to_string(difference.a) + ") \u2192 " + then
        : "{{value}} \u2192 " + then;
    const TextLookup withChange = [&](std::string_view key) {
        std::string out = text(key);
        if (key == "field.value")
            out = replaced(std::move(out), "{{value}}", change);
        return out;
    };
    std::string row = fieldValueText(difference.path, difference.a, withChange);
    if (row.find("\u2192") != std::string::npos)
        return row;
    // A path the catalogue does not know reads "<path>: <stored>" without the sentence.
    return row + " \u2192 " + then;
}

std::string familyText(Family family, const TextLookup &text)
{
    if (family == Family::Speaker)
        return text("spkEff.spkPreset");
    return text(familyName(family));
}

std::string channelText(std::string_view section, const TextLookup &text)
{
    if (section == "speaker")
        return text("spkEff.spkPreset");
    return fieldSectionText(section, text);
}

} // namespace model
