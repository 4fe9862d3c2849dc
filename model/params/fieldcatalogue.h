#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace model {

// What a field's stored number means, for the checks.
enum class FieldValueKind {
    Number, // a plain count: volume steps, milliseconds, percent, ratio steps
    Frequency, // tenths of a hertz, travelling as a frequency code
    Gain, // tenths of a decibel, signed
    Q, // hundredths
    Threshold, // compressor threshold, stored as zero or less
    Choice, // an entry of a list: 0 the first
    Switch, // 0 or 1
};

// The values one field (or one member of a band or level: "music.eq.3.gain", "lr.mscVol.num")
// takes, in stored units. The screens' controls take their minimum and maximum from here and the
// tool refuses what lies outside; a filter that can be switched off also takes its `off` setting,
// which the controls reach by their reset rather than by their range.
struct FieldLimits
{
    FieldValueKind kind = FieldValueKind::Number;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::optional<std::int32_t> off;

    [[nodiscard]] bool accepts(double value) const;
    // "197 to 202000", "197 to 3030, or 100 (off)".
    [[nodiscard]] std::string describe() const;
};

// How a stored number reads on screen and how a shown number is stored again.
enum class FieldDisplay {
    // shown = stored × multiplier ÷ divisor + offset with `decimals` decimals ("-20.5" for -205
    // in tenths); a typed n stores (n − offset) × divisor ÷ multiplier, not rounded to a step.
    Linear,
    // Tens of the shown unit: stored × 10; typed digits below ten drop (a reverb time).
    Tens,
    // The compressor ratio: stored 10 … 99 reads in tenths ("9.9"), from 100 in whole steps
    // above 90 ("10" … "100").
    Ratio,
    // Tenths of a hertz: whole hertz without decimals ("1000"), else one ("25.3"); "OFF" outside
    // the frequency table, where a filter at its end stands switched off.
    Frequency,
    // Entry i reads captions[i].
    Choice,
    // 1 on, 0 off (the other way round when inverted).
    Toggle,
};

// One shown form of a choice entry: a fixed caption ("VOD", "0°") or a key of the text table.
struct FieldCaption
{
    std::string_view text;
    bool fixed = true;
};

// The shown form of a stored value: a number as the screens write it ("-20.5", "OFF"), or for a
// choice and a toggle its caption, which is a key of the text table unless `fixed`.
struct ShownValue
{
    std::string text;
    bool isKey = false;
    bool operator==(const ShownValue &) const = default;
};

// Everything the program knows about one field of the parameter tree, in one place: its caption,
// its unit, its limits and step, and how its stored value reads. A row names its field by
// pattern, `*` standing for one path segment and a leading `*` for any segment ending in the
// rest ("system.*Mute"); the first matching row of the catalogue describes the path.
struct FieldEntry
{
    std::string_view pattern;
    // What `set`/`apply` and the controls keep the stored value within; none for a field the
    // tool does not check (a band's `bypassed` flag).
    std::optional<FieldLimits> limits;
    // Key of the field's caption in the text table ("comp.thrsh"); empty for a field the
    // program shows no control for. A band member has its member's ("eq.gain"; the band itself
    // reads "EQ 3"), a level's `num` and `phase` the level's ("mscVol").
    std::string_view captionKey;
    // Shown after the value, never translated ("ms", "dBu").
    std::string_view unit;
    FieldDisplay display = FieldDisplay::Linear;
    int multiplier = 1;
    int divisor = 1;
    double offset = 0;
    int decimals = 0;
    // Stored units one step of a control moves.
    int step = 1;
    std::span<const FieldCaption> captions;
    bool inverted = false;

    // The value as it reads on screen.
    [[nodiscard]] ShownValue shown(std::int32_t stored) const;
    // The stored value for a shown number, before any range check; nothing for a choice, a toggle
    // or a number that is no finite number.
    [[nodiscard]] std::optional<double> storedFromShown(double shown) const;
    // The same from typed text ("  -20 " → -200): surrounding blanks are dropped, the rest must
    // be one number. A choice also takes one of its fixed captions, a toggle "0" or "1".
    [[nodiscard]] std::optional<double> storedFromText(std::string_view text) const;
};

// The entry describing a leaf path of the parameter tree ("music.eq.3.gain", "lr.mscVol.num",
// "system.mode"), its pattern the matching row's, or nothing for a path the catalogue does not
// know (a section, a whole band). Plain C++, no state besides the constant tables; any thread.
[[nodiscard]] std::optional<FieldEntry> findField(std::string_view path);

// The limits of a leaf path, or nothing for a path the catalogue does not know or does not check.
[[nodiscard]] std::optional<FieldLimits> fieldLimits(std::string_view path);

// Empty when the value is allowed at the path (or the catalogue has no limits for it), else the
// refusal: "system.mode: 62499 is outside the allowed range 0 to 10".
[[nodiscard]] std::optional<std::string> checkFieldValue(std::string_view path, double value);

// A number as typed into a value box or given to the tool: surrounding blanks dropped, then one
// decimal number ("12", "-0.5", "+3", "1e2"); nothing for anything else.
[[nodiscard]] std::optional<double> readNumber(std::string_view text);

} // namespace model
