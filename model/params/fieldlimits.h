#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

// What a field's stored number means, for the checks and, later, for captions and formats.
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

// The limits of a leaf path of the parameter tree, or nothing for a path the table does not know
// (a section, a whole band, a band's `bypassed` flag). Rows are looked up by pattern, `*` standing
// for one path segment. Plain C++, no state besides the constant table; any thread.
[[nodiscard]] std::optional<FieldLimits> fieldLimits(std::string_view path);

// Empty when the value is allowed at the path (or the table has no limits for it), else the
// refusal: "system.mode: 62499 is outside the allowed range 0 to 10".
[[nodiscard]] std::optional<std::string> checkFieldValue(std::string_view path, double value);

} // namespace model
