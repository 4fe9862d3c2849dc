/*
 * Splits the text into lines, sorts each line by what stands before its first colon, and hands
 * filter and preamp lines to their own readers, which write into the one RoomEqFile that is
 * returned. The checks run from the encoding to the kind of line to its values, each relying on
 * the one before. A line that fails adds an issue with its number and reading goes on; UTF-16 text
 * alone ends it at once. Words are views into the text they were split from, so that text has to
 * outlive them.
 */
#include "model/roomeq/roomeqparser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace model {

namespace {

// Works on a copy, so the caller's spelling stays available for messages. The lambda takes
// unsigned char because std::tolower is undefined for negative values, which a plain char above
// 0x7F can be.
std::string lower(std::string_view word)
{
    std::string out(word);
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The sizes are compared first, so words of different length cost no lower-case copies.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && lower(a) == lower(b);
}

// Splits at runs of white space; blank text gives an empty list. The results point into `text`, so
// a caller must keep that string alive and must not pass a temporary: "Fc  92.9 Hz" gives "Fc",
// "92.9" and "Hz".
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// A decimal number written with a point or a comma, read whatever the process's locale says.
// Whatever follows the digits is handed back as the unit ("92.9Hz" → 92.9, "Hz").
std::optional<double> readNumber(std::string_view word, std::string_view *unit = nullptr)
{
    std::string text(word);
    // Replacing character for character keeps the length, so a position in the copy is also a
    // position in `word`. With "1,234.5" the copy is "1.234.5": 1.234 is read and ".5" is left
    // over, which the callers refuse as a unit.
    std::replace(text.begin(), text.end(), ',', '.');
    const char *first = text.data();
    // std::from_chars takes a leading minus but no leading plus, so the plus is stepped over here.
    if (!text.empty() && text.front() == '+')
        ++first;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // std::from_chars also accepts "inf" and "nan"; the finite check keeps them out of the filter
    // values. A number too large for a double arrives as an error.
    if (error != std::errc() || end == first || !std::isfinite(value))
        return std::nullopt;
    // Counted from the start of the copy, not from `first`, so that a skipped plus is included and
    // the cut in `word` falls right behind the digits.
    const auto used = std::size_t(end - text.data());
    // The unit is cut from `word` and not from the local copy, which is gone after the return. A
    // caller that asks for no unit gets a number only if the whole word was used, so "3" passes
    // and "3a" does not.
    if (unit)
        *unit = word.substr(used);
    else if (used != text.size())
        return std::nullopt;
    return value;
}

// The equalizer program's instructions that shape the sound but are no parametric filter: a
// file that relies on them would sound different here, so they are named rather than passed over.
constexpr std::array<std::string_view, 12> kInstructions = { "graphiceq", "convolution", "delay",
    "copy", "channel", "include", "device", "eval", "if", "stage", "loudnesscorrection", "elseif" };

// What a filter line names after its type. An empty optional means the name has not appeared,
// which serves both to find repeated names and to tell a missing Q from a given one.
struct Parameters
{
    std::optional<double> fc;
    std::optional<double> gain;
    std::optional<double> q;
    bool bandwidth = false; // BW in octaves instead of Q
};

// "Fc 92,9 Hz Gain -3.8 dB Q 1.0": pairs of a name and a number, units optional.
std::optional<Parameters> readParameters(const std::vector<std::string_view> &list, std::size_t at)
{
    Parameters p;
    while (at < list.size()) {
        const std::string key = lower(list[at]);
        ++at;
        // Reading stops at the name: a filter with a bandwidth is reported as unsupported, so its
        // value does not matter. Something malformed before the BW still makes the whole list
        // unreadable.
        if (key == "bw") {
            p.bandwidth = true;
            return p;
        }
        std::optional<double> *slot = key == "fc" ? &p.fc
            : key == "gain"                       ? &p.gain
            : key == "q"                          ? &p.q
                                                  : nullptr;
        // Refuses an unknown name, a name at the end of the line without a value, and a name given
        // twice, where it would be unclear which value counts.
        if (!slot || at >= list.size() || slot->has_value())
            return std::nullopt;
        std::string_view unit;
        auto value = readNumber(list[at], &unit);
        ++at;
        if (!value)
            return std::nullopt;
        // The unit may be a word of its own. The next word is consumed only if it is a known unit,
        // since otherwise it is the next name: in "Q 1.0 Gain 3", "Gain" has to stay in the list.
        if (unit.empty() && at < list.size()) {
            const std::string next = lower(list[at]);
            if (next == "hz" || next == "khz" || next == "db") {
                unit = list[at];
                ++at;
            }
        }
        // From here on "92.9Hz" and "92.9 Hz" are the same. Each unit is accepted only with its
        // own name, so "1.5 kHz" after Fc becomes 1500, while "Gain 3 Hz" or a Q with a unit is
        // refused.
        const std::string u = lower(unit);
        if (key == "fc" && u == "khz")
            *value *= 1000.0;
        else if (!(u.empty() || (key == "fc" && u == "hz") || (key == "gain" && u == "db")))
            return std::nullopt;
        *slot = *value;
    }
    return p;
}

// "6dB", "12 dB": a shelf given by its slope in decibels per octave instead of a Q.
bool isSlope(const std::vector<std::string_view> &list, std::size_t at, std::size_t *used)
{
    // Writes `used` only when it returns true. For the usual "Fc" in this place the number fails
    // to read and the answer is false; a bare number without "dB" is no slope either and is left
    // to readParameters, which refuses it as a name.
    if (at >= list.size())
        return false;
    std::string_view unit;
    if (!readNumber(list[at], &unit))
        return false;
    if (equalsNoCase(unit, "db")) {
        *used = 1;
        return true;
    }
    if (unit.empty() && at + 1 < list.size() && equalsNoCase(list[at + 1], "db")) {
        *used = 2;
        return true;
    }
    return false;
}

// Puts single spaces between the words, whatever stood between them in the file, and stops at the
// end of the list if `count` reaches beyond it.
std::string joined(const std::vector<std::string_view> &list, std::size_t from, std::size_t count)
{
    std::string out;
    for (std::size_t i = from; i < from + count && i < list.size(); ++i) {
        if (!out.empty())
            out += ' ';
        out += list[i];
    }
    return out;
}

// Each call ends in exactly one of three ways: a filter is added, an unused slot is counted, or
// one issue is recorded. An OFF filter is added too, with `enabled` false, and must be as complete
// as one that is ON.
void readFilter(std::string_view rest, int line, RoomEqFile &file)
{
    const auto unreadable = [&] {
        file.issues.push_back({ line, RoomEqIssue::Kind::Unreadable, {} });
    };
    const std::vector<std::string_view> list = words(rest);
    // Unused slots of a measurement program's list: "Filter 11: None", "Filter 14: ON None".
    if ((list.size() == 1 && equalsNoCase(list[0], "none"))
        || (list.size() == 2 && equalsNoCase(list[1], "none"))) {
        ++file.noneEntries;
        return;
    }
    if (list.size() < 2)
        return unreadable();
    const std::string state = lower(list[0]);
    if (state != "on" && state != "off")
        return unreadable();
    // Lower case serves the comparisons only; the issues below quote list[1] as the file spells
    // it.
    const std::string type = lower(list[1]);
    RoomEqFilter filter;
    filter.line = line;
    filter.enabled = state == "on";
    const bool shelf = type == "ls" || type == "lsc" || type == "hs" || type == "hsc";
    if (type == "pk")
        filter.type = RoomEqFilterType::Peaking;
    else if (shelf)
        filter.type = type[0] == 'l' ? RoomEqFilterType::LowShelf : RoomEqFilterType::HighShelf;
    else
        return file.issues.push_back(
            { line, RoomEqIssue::Kind::Unsupported, std::string(list[1]) });
    std::size_t slopeWords = 0;
    // Has to come before readParameters, which would take the number for an unknown name and so
    // report the line as unreadable instead of unsupported. "ON LS 6dB Fc 100 Hz" uses one slope
    // word, so two words from the type on are quoted: "LS 6dB".
    if (shelf && isSlope(list, 2, &slopeWords)) {
        file.issues.push_back(
            { line, RoomEqIssue::Kind::Unsupported, joined(list, 1, 1 + slopeWords) });
        return;
    }
    const auto parameters = readParameters(list, 2);
    // Asked before the check for missing values, because reading stopped at BW and a peaking
    // filter would otherwise be refused for its missing Q.
    if (parameters && parameters->bandwidth) {
        file.issues.push_back(
            { line, RoomEqIssue::Kind::Unsupported, std::string(list[1]) + " BW" });
        return;
    }
    // Frequency and gain are required, the frequency above zero. Q is required for a peaking
    // filter and optional for a shelf, but a Q that is given must be above zero in both.
    if (!parameters || !parameters->fc || !parameters->gain || *parameters->fc <= 0.0
        || (filter.type == RoomEqFilterType::Peaking && !parameters->q)
        || (parameters->q && *parameters->q <= 0.0))
        return unreadable();
    filter.frequencyHz = *parameters->fc;
    filter.gainDb = *parameters->gain;
    // Kept beside the value because a shelf without a Q gets the default below, after which the
    // number alone no longer tells whether the file named it.
    filter.qGiven = parameters->q.has_value();
    filter.q = parameters->q.value_or(RoomEqParser::kDefaultShelfQ);
    file.filters.push_back(filter);
}

// Accepts "-6", "-6dB" and "-6 dB" and nothing behind them. A later preamp line replaces an
// earlier one; an unreadable one records an issue and leaves the earlier value in place.
void readPreamp(std::string_view rest, int line, RoomEqFile &file)
{
    const std::vector<std::string_view> list = words(rest);
    std::string_view unit;
    std::optional<double> value;
    if (!list.empty())
        value = readNumber(list[0], &unit);
    const bool unitOk
        = (unit.empty() && (list.size() == 1 || (list.size() == 2 && equalsNoCase(list[1], "db"))))
        || (equalsNoCase(unit, "db") && list.size() == 1);
    if (!value || !unitOk) {
        file.issues.push_back({ line, RoomEqIssue::Kind::Unreadable, {} });
        return;
    }
    file.preampDb = *value;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // Bounds for the second byte of a character. The first byte narrows them in four cases:
        // after E0 and F0 the lower bound rises to shut out overlong forms, after ED the upper one
        // drops to shut out surrogates, and after F4 it drops to stay within U+10FFFF. Later bytes
        // use the full 80 to BF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            low = byte == 0xE0 ? 0xA0 : 0x80;
            high = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            low = byte == 0xF0 ? 0x90 : 0x80;
            high = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, which could only start
            // overlong forms, and by F5 and above.
            return false;
        }
        // A character cut off at the end of the text is refused before its missing bytes would be
        // read.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// UTF-16 text, as some Windows editors save: a byte-order mark of either order, or a first
// character whose other byte is zero.
bool isUtf16(std::string_view text)
{
    if (text.size() < 2)
        return false;
    const std::string_view start = text.substr(0, 2);
    // The last test is true when exactly one of the two bytes is zero, as with "F" stored as 46 00
    // or 00 46. Two zero bytes do not count.
    return start == "\xFF\xFE" || start == "\xFE\xFF" || ((start[0] == '\0') != (start[1] == '\0'));
}

} // namespace

RoomEqFile RoomEqParser::parse(std::string_view text)
{
    RoomEqFile file;
    if (isUtf16(text)) {
        file.issues.push_back({ 1, RoomEqIssue::Kind::Utf16, {} });
        return file;
    }
    // A byte-order mark some editors put in front.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Counts blank, comment and skipped lines too, so that the number in an issue is the one an
    // editor shows.
    int line = 0;
    for (std::size_t from = 0; from <= text.size();) {
        ++line;
        auto end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(from, end - from);
        // Set before any `continue` below, so every path moves on. After the last line it is one
        // past the size, which ends the loop: for "a\nb", of size 3, `from` runs 0, 2, 4.
        from = end + 1;
        while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.front())))
            raw.remove_prefix(1);
        // Also takes off the carriage return of Windows line ends, as lines are split at the line
        // feed alone.
        while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.back())))
            raw.remove_suffix(1);
        if (raw.empty())
            continue;
        // Checked line by line, so that one name in another encoding costs its own line and not
        // the file. It comes before the test for "#", so a comment with such bytes is reported as
        // well.
        if (!isUtf8(raw)) {
            file.issues.push_back({ line, RoomEqIssue::Kind::NotUtf8, {} });
            continue;
        }
        if (raw.front() == '#')
            continue;
        const auto colon = raw.find(':');
        const bool hasColon = colon != std::string_view::npos;
        // Without a colon the position is npos and the head is the whole line. The lower-case copy
        // needs a name of its own because `headWords` points into it.
        const std::string head = lower(raw.substr(0, colon));
        const std::string_view rest = hasColon ? raw.substr(colon + 1) : std::string_view();
        const auto headWords = words(head);
        const bool filterWord = !headWords.empty() && headWords[0] == "filter";
        // "Filter", "Filter 3", "Filter  12": the number is the writer's own and not needed.
        if (hasColon && filterWord
            && (headWords.size() == 1
                || (headWords.size() == 2 && readNumber(headWords[1]).has_value()))) {
            // Only the text behind the first colon is passed on. "Filter Settings: x" does not get
            // here, as its second word is no number.
            readFilter(rest, line, file);
        } else if (hasColon && head == "preamp") {
            readPreamp(rest, line, file);
        } else if (hasColon && headWords.size() == 1
            && std::find(kInstructions.begin(), kInstructions.end(), head) != kInstructions.end()) {
            file.issues.push_back(
                { line, RoomEqIssue::Kind::NotApplied, std::string(raw.substr(0, colon)) });
        } else if (!hasColon && filterWord
            && (headWords.size() == 1 || readNumber(headWords[1]).has_value()
                || headWords[1] == "on" || headWords[1] == "off")) {
            // A filter line that lost its colon; a header such as "Filter Settings file" is not
            // one.
            file.issues.push_back({ line, RoomEqIssue::Kind::Unreadable, {} });
        }
        // Anything else is a header or a note of the program that wrote the file.
    }
    return file;
}

std::string RoomEqParser::describe(const RoomEqIssue &issue)
{
    const std::string where = "line " + std::to_string(issue.line) + ": ";
    switch (issue.kind) {
    case RoomEqIssue::Kind::Unsupported:
        return where + issue.detail + " filter not supported, skipped";
    case RoomEqIssue::Kind::NotApplied:
        return where + issue.detail + " is not a parametric filter, not applied";
    case RoomEqIssue::Kind::NotUtf8:
        return where + "bytes that are not UTF-8 text, skipped";
    case RoomEqIssue::Kind::Utf16:
        // Leaves out the line number, since the issue concerns the whole file.
        return "the file is UTF-16 text, not UTF-8: nothing read (save it as UTF-8)";
    case RoomEqIssue::Kind::Unreadable:
        break;
    }
    return where + "cannot be read, skipped";
}

} // namespace model
