#include "model/params/fieldlimits.h"

#include "model/eq/eqservice.h"

#include <cmath>

namespace model {

namespace {

using K = FieldValueKind;

constexpr FieldLimits number(std::int32_t minimum, std::int32_t maximum)
{
    return { K::Number, minimum, maximum, std::nullopt };
}

constexpr FieldLimits choice(std::int32_t entries)
{
    return { K::Choice, 0, entries - 1, std::nullopt };
}

constexpr FieldLimits onOff()
{
    return { K::Switch, 0, 1, std::nullopt };
}

constexpr FieldLimits frequency(
    std::int32_t minimum, std::int32_t maximum, std::optional<std::int32_t> off = std::nullopt)
{
    return { K::Frequency, minimum, maximum, off };
}

// A word the program has no control for: whatever the processor holds there is sent back as
// it came, so only the word's own range (two base-250 digits) applies.
constexpr FieldLimits kAnyWord = number(0, 249 * 250 + 249);
constexpr FieldLimits kVolume = number(0, 80);
constexpr FieldLimits kDelay = number(0, 1200);
// Filters on the low side: 10 (code 0) reads "OFF"; up to 303 Hz.
constexpr FieldLimits kHighPass = frequency(10, 3030);
// Effect filters: their sliders stay on the table's inner entries, their reset switches them off
// at the table's ends (code 0 for a high-pass, code 362 for a low-pass).
constexpr FieldLimits kEffectHighPass = frequency(EqService::kFreqMin, 3030, 100);
constexpr FieldLimits kEffectLowPass = frequency(59900, EqService::kFreqMax, 220000);
// A fresh block holds code 0 (read "OFF") in the reverb's dampings until a model sets them.
constexpr FieldLimits kDamping = frequency(59900, EqService::kFreqMax, 100);

struct Row
{
    std::string_view pattern;
    FieldLimits limits;
};

// First match wins, so particular rows come before the general ones.
constexpr Row kRows[] = {
    // Band members of every equalizer: "music.eq.3.gain", "effect.revEq.2.q".
    { "*.eq.*.type", choice(3) },
    { "effect.*.*.type", choice(3) },
    { "*.eq.*.frequency", frequency(EqService::kFreqMin, EqService::kFreqMax) },
    { "effect.*.*.frequency", frequency(EqService::kFreqMin, EqService::kFreqMax) },
    { "*.eq.*.gain", { K::Gain, GAIN_MIN, GAIN_MAX, std::nullopt } },
    { "effect.*.*.gain", { K::Gain, GAIN_MIN, GAIN_MAX, std::nullopt } },
    { "*.eq.*.q", { K::Q, EqService::kQMin, EqService::kPeqQMax, std::nullopt } },
    { "effect.*.*.q", { K::Q, EqService::kQMin, EqService::kPeqQMax, std::nullopt } },
    { "*.eq.*.sq", { K::Q, EqService::kQMin, EqService::kShelfQMax, std::nullopt } },
    { "effect.*.*.sq", { K::Q, EqService::kQMin, EqService::kShelfQMax, std::nullopt } },

    // Levels: the reverb reflections' sliders end at 80, every other level at 200.
    { "effect.revRefVol.num", number(0, 80) },
    { "effect.revLateVol.num", number(0, 80) },
    { "*.*.num", number(0, 200) },
    { "*.*.phase", onOff() },

    // Input channels.
    { "music.lpfFreq", frequency(59900, 220000) },
    { "music.input", choice(3) },
    { "*.initVol", kVolume },
    { "*.maxVol", kVolume },
    { "*.compThrsh", { K::Threshold, -400, 0, std::nullopt } },
    { "*.compRatio", number(10, 190) },
    { "*.compAttack", number(1, 200) },
    { "*.compRelease", number(1, 200) },

    // Effects.
    { "effect.echoPreDelay", number(0, 250) },
    { "effect.echoDelay", number(0, 500) },
    { "effect.echoRep", number(1, 90) },
    { "effect.echoHDamping", kDamping },
    { "effect.echoRPreDelay", number(0, 50) },
    { "effect.echoRDelay", number(0, 100) },
    { "effect.echoHpfFreq", kEffectHighPass },
    { "effect.echoLpfFreq", kEffectLowPass },
    { "effect.revHpfFreq", kEffectHighPass },
    { "effect.revLpfFreq", kEffectLowPass },
    { "effect.revHDamping", kDamping },
    { "effect.revPreDelay", number(0, 250) },
    { "effect.revRefDelay", number(0, 250) },
    { "effect.revRefHDamping", kDamping },
    { "effect.revLateDelay", number(0, 250) },
    { "effect.revTime", number(0, 900) },
    { "effect.revLateHDamping", kDamping },
    // 0, where a fresh block starts, stands for a reverb whose model has not set them yet.
    { "effect.revSpace", { K::Number, 25, 75, 0 } },
    { "effect.revDensity", { K::Number, 1, 90, 0 } },
    { "effect.revModel", choice(5) },

    // Outputs.
    { "subwoofer.hpfSlope", choice(5) },
    { "subwoofer.lpfSlope", choice(5) },
    // The subwoofer's low-pass shares the high-pass's range; the two stay apart at run time.
    { "subwoofer.lpfFreq", kHighPass },
    { "subwoofer.polarity", choice(2) },
    { "subwoofer.mic1Ctrl", number(0, 255) },
    { "subwoofer.mic2Ctrl", number(0, 255) },
    { "subwoofer._unknown", kAnyWord },
    { "subwoofer.subCtrlMscCh", onOff() },
    { "subwoofer.subCtrlLrCh", onOff() },
    { "subwoofer.subCtrlSCh", onOff() },
    { "subwoofer.subCtrlCCh", onOff() },
    { "subwoofer.subCtrlSubCh", onOff() },
    { "*.hpfSlope", choice(2) },
    { "*.hpfFreq", kHighPass },
    { "*.lchVol", kVolume },
    { "*.rchVol", kVolume },
    { "*.vol", kVolume },
    { "*.lchDelay", kDelay },
    { "*.rchDelay", kDelay },
    { "*.delay", kDelay },
    { "*.mic2VolPhase", onOff() },
    { "*.mic2VolNum", number(0, 200) },

    // System.
    { "system.mscVol", kVolume },
    { "system.micVol", kVolume },
    { "system.effVol", kVolume },
    { "system.mode", choice(11) }, // 0 … 9 a stored mode, 10 automatic
    { "system.autoSave", choice(2) },
    { "system.mic1Fbc", choice(4) },
    { "system.mic3Fbc", choice(4) },
    { "system.mscEx", choice(4) },
    { "system.spk", choice(11) }, // 0 none, 1 … 10 the speaker preset slots
    { "system.singMode", onOff() },
    { "system.subCtrlMode", onOff() },
    { "system.sysAuthorityCtrl", onOff() },
    { "system.autoLock", onOff() },
    { "system.*Mute", onOff() },
    { "system.*Bypassed", onOff() },
    { "system.*", kAnyWord },
};

// One pattern segment against one path segment: `*` alone matches any segment, a leading `*`
// any segment ending in the rest ("*Mute").
bool segmentMatches(std::string_view pattern, std::string_view segment)
{
    if (pattern == "*")
        return !segment.empty();
    if (!pattern.empty() && pattern.front() == '*') {
        const std::string_view tail = pattern.substr(1);
        return segment.size() > tail.size() && segment.substr(segment.size() - tail.size()) == tail;
    }
    return pattern == segment;
}

bool matches(std::string_view pattern, std::string_view path)
{
    while (true) {
        const auto patternDot = pattern.find('.');
        const auto pathDot = path.find('.');
        if (!segmentMatches(pattern.substr(0, patternDot), path.substr(0, pathDot)))
            return false;
        if (patternDot == std::string_view::npos || pathDot == std::string_view::npos)
            return patternDot == pathDot;
        pattern.remove_prefix(patternDot + 1);
        path.remove_prefix(pathDot + 1);
    }
}

std::string integerText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return std::to_string(value);
}

} // namespace

bool FieldLimits::accepts(double value) const
{
    return (value >= minimum && value <= maximum) || (off && value == *off);
}

std::string FieldLimits::describe() const
{
    std::string text = std::to_string(minimum) + " to " + std::to_string(maximum);
    if (off)
        text += ", or " + std::to_string(*off) + " (off)";
    return text;
}

std::optional<FieldLimits> fieldLimits(std::string_view path)
{
    for (const Row &row : kRows) {
        if (matches(row.pattern, path))
            return row.limits;
    }
    return std::nullopt;
}

std::optional<std::string> checkFieldValue(std::string_view path, double value)
{
    const auto limits = fieldLimits(path);
    if (!limits || limits->accepts(value))
        return std::nullopt;
    return std::string(path) + ": " + integerText(value) + " is outside the allowed range "
        + limits->describe();
}

} // namespace model
