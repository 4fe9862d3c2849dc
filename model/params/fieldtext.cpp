/*
 * Turns a parameter path and its stored number into the words shown to a user. A path is cut at
 * its dots, the first segment picks the channel caption, and the catalogue entry found for the
 * whole path supplies the field's caption key, unit and number format. The sentence grows from
 * left to right, each step wrapping the text so far as the outer part of a translated template.
 * Wording and separators come from the caller's lookup, so no state is kept between calls.
 */
#include "model/params/fieldtext.h"

#include "model/params/fieldcatalogue.h"

#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace model {

namespace {

struct SectionCaption
{
    std::string_view section;
    // FieldCaption is fixed by default, so a row without the flag shows its text literally, while
    // a row with false passes it through the lookup as a key.
    FieldCaption caption;
};

// The channel each section of the tree is shown as: its tab's caption, or the processor's own
// name of a record output, never translated.
constexpr SectionCaption kSections[] = {
    { "music", { "tab.msc", false } },
    { "mic1", { "tab.mic", false } },
    { "mic3", { "tab.mic3", false } },
    { "effect", { "tab.effect", false } },
    { "lr", { "tab.lr", false } },
    { "surround", { "tab.surround", false } },
    { "center", { "tab.center", false } },
    { "subwoofer", { "tab.subwoofer", false } },
    { "rec1", { "Rec.L" } },
    { "rec2", { "Rec.R" } },
    { "system", { "tab.sys", false } },
};

// The band lists of the effect section, by the name of their equalizer.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kEffectEqs { {
    { "echoEq", "eff.eqType.echo" },
    { "revEq", "eff.eqType.reverb" },
    { "effEq", "eff.eqType.eff" },
} };

// The result holds at least one segment, an empty one for an empty path, so callers may read the
// first and last without a check.
std::vector<std::string_view> segments(std::string_view path)
{
    std::vector<std::string_view> out;
    while (true) {
        const auto dot = path.find('.');
        out.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos)
            return out;
        path.remove_prefix(dot + 1);
    }
}

std::string fill(std::string text, std::string_view name, std::string_view value)
{
    return fillMarker(std::move(text), name, value);
}

std::string caption(const FieldCaption &caption, const TextLookup &text)
{
    return caption.fixed ? std::string(caption.text) : text(caption.text);
}

// Tells a band's position from a level's member: "2" gives 2, while "num" gives nothing.
std::optional<int> indexOf(std::string_view segment)
{
    int index = 0;
    const auto [end, error]
        = std::from_chars(segment.data(), segment.data() + segment.size(), index);
    // Parsing stops at the first non-digit without an error, so the end is compared too; otherwise
    // "2x" would pass as 2. A number too large for int is refused through the error code.
    if (error != std::errc() || end != segment.data() + segment.size())
        return std::nullopt;
    return index;
}

// "EQ 3" for music.eq.2, "Echo EQ 1" for effect.echoEq.0; empty for no band list.
std::string bandText(std::string_view list, int index, const TextLookup &text)
{
    const std::string number = std::to_string(index + 1);
    for (const auto &[name, key] : kEffectEqs) {
        if (name == list)
            return fill(fill(text("field.bandOf"), "eq", text(key)), "band", number);
    }
    return fill(text("field.band"), "band", number);
}

// An empty outer part returns the inner text alone, which keeps a separator from leading the
// sentence.
std::string within(const std::string &outer, std::string_view inner, const TextLookup &text)
{
    if (outer.empty())
        return std::string(inner);
    return fill(fill(text("field.within"), "outer", outer), "inner", inner);
}

} // namespace

std::string fieldShownText(std::string_view path, std::int32_t stored, const TextLookup &text)
{
    const auto entry = findField(path);
    if (!entry)
        return std::to_string(stored);
    const ShownValue shown = entry->shown(stored);
    std::string out = shown.isKey ? text(shown.text) : shown.text;
    // "OFF" is a state, not an amount: it takes no unit.
    if (!entry->unit.empty() && !(entry->display == FieldDisplay::Frequency && out == "OFF"))
        out += ' ' + std::string(entry->unit);
    return out;
}

std::string fieldValueText(std::string_view path, std::int32_t stored, const TextLookup &text)
{
    const auto entry = findField(path);
    const std::vector<std::string_view> parts = segments(path);
    if (!entry || parts.size() < 2)
        return std::string(path) + ": " + std::to_string(stored);

    // Stays empty for a section not in the table, and the sentence then starts at the band or
    // field; fieldNameText falls back to the raw section name instead.
    std::string where;
    for (const SectionCaption &section : kSections) {
        if (section.section == parts[0])
            where = caption(section.caption, text);
    }
    const std::string name
        = entry->captionKey.empty() ? std::string(parts.back()) : text(entry->captionKey);
    if (parts.size() == 4) {
        // A band member: "music.eq.2.gain".
        if (const auto band = indexOf(parts[2]))
            where = within(where, bandText(parts[1], *band, text), text);
        where = within(where, name, text);
    } else if (parts.size() == 3) {
        // A level's member: its level's caption, and the polarity named after it.
        where = within(where, name, text);
        // A level's num and phase share one caption, so without this addition both would read the
        // same.
        if (parts[2] == "phase")
            where = within(where, text("a11y.polarity"), text);
    } else {
        where = within(where, name, text);
    }
    return fill(
        fill(text("field.value"), "name", where), "value", fieldShownText(path, stored, text));
}

std::string fieldNameText(std::string_view path, const TextLookup &text)
{
    const std::vector<std::string_view> parts = segments(path);
    std::string where = fieldSectionText(parts[0], text);
    if (parts.size() == 1)
        return where;
    // A band, whole or one of its members: "music.eq.2", "music.eq.2.gain".
    if (parts.size() >= 3) {
        // Three segments can mean a whole band or a level's member; only a numeric third one is a
        // band, so "lr.mscVol.num" goes on to the caption search below.
        if (const auto band = indexOf(parts[2])) {
            where = within(where, bandText(parts[1], *band, text), text);
            if (parts.size() == 3)
                return where;
        }
    }
    std::string_view key;
    if (const auto entry = findField(path))
        key = entry->captionKey;
    // A level as a whole is named by its amount ("lr.mscVol" by "lr.mscVol.num").
    if (key.empty() && parts.size() == 2) {
        // The entry's pattern is the matching row's and not a view of the argument, so the
        // temporary path may end with this statement.
        if (const auto entry = findField(std::string(path) + ".num"))
            key = entry->captionKey;
    }
    where = within(where, key.empty() ? std::string(parts.back()) : text(key), text);
    if (parts.size() == 3 && parts[2] == "phase")
        where = within(where, text("a11y.polarity"), text);
    return where;
}

std::string fieldSectionText(std::string_view section, const TextLookup &text)
{
    for (const SectionCaption &entry : kSections) {
        if (entry.section == section)
            return caption(entry.caption, text);
    }
    return std::string(section);
}

std::string fillMarker(std::string text, std::string_view name, std::string_view value)
{
    const std::string marker = "{{" + std::string(name) + "}}";
    // The search resumes behind the inserted value, so a value that contains its own marker cannot
    // loop forever. With "EQ {{band}}" and "3", the marker at 3 is replaced and the search goes on
    // from 4.
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace model
