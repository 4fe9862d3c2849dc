/*
 * Tells, for a field path such as "music.eq.3.gain", which stored values are allowed, how a stored
 * value reads on screen and how typed text becomes a stored value. The answers come from two
 * constant tables of path patterns, scanned from the top, so the order of rows matters.
 * findField() joins a match from each table into one FieldEntry, whose shown() and storedFrom
 * methods convert in opposite directions. Converting does not check ranges; checkFieldValue() does
 * that, on the stored value.
 */
#include "model/params/fieldcatalogue.h"

#include "model/eq/eqformats.h"
#include "model/eq/eqservice.h"

#include <charconv>
#include <cmath>

namespace model {

namespace {

using K = FieldValueKind;
using D = FieldDisplay;

constexpr FieldLimits number(std::int32_t minimum, std::int32_t maximum)
{
    return { K::Number, minimum, maximum, std::nullopt };
}

// Takes the number of entries, not the highest value: choice(3) allows 0, 1 and 2.
constexpr FieldLimits choice(std::int32_t entries)
{
    return { K::Choice, 0, entries - 1, std::nullopt };
}

constexpr FieldLimits onOff()
{
    return { K::Switch, 0, 1, std::nullopt };
}

// The limits are in tenths of a hertz, so 59900 is 5990 Hz. The off value is one more allowed
// value that may lie outside the range, as 100 does for kDamping.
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

// The captions of the choices, as the screens list them.
constexpr FieldCaption kFilterTypes[] = { { "PEQ" }, { "LS" }, { "HS" } };
constexpr FieldCaption kInputs[] = { { "VOD" }, { "EXT" }, { "OPT" } };
constexpr FieldCaption kFeedback[] = { { "OFF" }, { "1" }, { "2" }, { "3" } };
constexpr FieldCaption kPolarities[] = { { "0°" }, { "180°" } };
constexpr FieldCaption kTwoSlopes[] = { { "ButterWorth 12dB" }, { "ButterWorth 24dB" } };
// The stored value is the index, so entries must not be reordered. The slope tables differ:
// "ButterWorth 12dB" is 0 in kTwoSlopes but 2 here, so one cannot stand in for the other.
constexpr FieldCaption kFiveSlopes[] = { { "LinkWitz 48dB" }, { "LinkWitz 24dB" },
    { "ButterWorth 12dB" }, { "Bessel 24dB" }, { "Bessel 12dB" } };
// Here false marks the text as a key, not wording for the screen: shown() reports it as such and
// storedFromText() does not match typed text against it.
constexpr FieldCaption kReverbModels[]
    = { { "eff.rev.customize", false }, { "eff.rev.room", false }, { "eff.rev.smallhall", false },
          { "eff.rev.bighall", false }, { "eff.rev.vocal", false } };
constexpr FieldCaption kSaveModes[] = { { "auto", false }, { "manual", false } };

// How a value row reads: the display and its numbers.
struct Look
{
    std::string_view unit;
    FieldDisplay display = D::Linear;
    // A linear value reads as stored * multiplier / divisor + offset. A release of 25 with
    // multiplier 10 reads "250"; an attack of 5 with divisor 2 reads "2.5".
    int multiplier = 1;
    int divisor = 1;
    // Added after scaling, so it is in the unit shown: an output threshold of -100 is -10 plus 14
    // and reads "4.0", while a microphone's reads "-10.0".
    double offset = 0;
    int decimals = 0;
    std::span<const FieldCaption> captions = {};
    bool inverted = false;
};

constexpr Look kPlain {};
constexpr Look kHertz { "Hz", D::Frequency };
constexpr Look kMilliseconds { "ms" };
constexpr Look kPercent { "%" };
constexpr Look kToggle { {}, D::Toggle };
// Delays are kept in tenths of a millisecond.
constexpr Look kDelayLook { "ms", D::Linear, 1, 10, 0, 1 };
constexpr Look kTenths { "dB", D::Linear, 1, 10, 0, 1 };
constexpr Look kHundredths { {}, D::Linear, 1, 100, 0, 2 };
constexpr Look kThreshold { "dBu", D::Linear, 1, 10, 0, 1 };

constexpr Look choiceOf(std::span<const FieldCaption> captions)
{
    return { {}, D::Choice, 1, 1, 0, 0, captions };
}

// What a path may hold and how it reads. A particular row placed after a general one that covers
// it is never reached: "subwoofer.hpfSlope" has five choices only because its row stands before
// "*.hpfSlope", and "system.*" must stay last among the system rows.
struct ValueRow
{
    std::string_view pattern;
    // Empty means that no range applies and checkFieldValue() lets the value pass.
    std::optional<FieldLimits> limits;
    Look look;
};

// First match wins, so particular rows come before the general ones.
constexpr ValueRow kValueRows[] = {
    // Band members of every equalizer: "music.eq.3.gain", "effect.revEq.2.q".
    { "*.eq.*.type", choice(3), choiceOf(kFilterTypes) },
    { "effect.*.*.type", choice(3), choiceOf(kFilterTypes) },
    { "*.eq.*.frequency", frequency(EqService::kFreqMin, EqService::kFreqMax), kHertz },
    { "effect.*.*.frequency", frequency(EqService::kFreqMin, EqService::kFreqMax), kHertz },
    { "*.eq.*.gain", { { K::Gain, GAIN_MIN, GAIN_MAX, std::nullopt } }, kTenths },
    { "effect.*.*.gain", { { K::Gain, GAIN_MIN, GAIN_MAX, std::nullopt } }, kTenths },
    { "*.eq.*.q", { { K::Q, EqService::kQMin, EqService::kPeqQMax, std::nullopt } }, kHundredths },
    { "effect.*.*.q", { { K::Q, EqService::kQMin, EqService::kPeqQMax, std::nullopt } },
        kHundredths },
    { "*.eq.*.sq", { { K::Q, EqService::kQMin, EqService::kShelfQMax, std::nullopt } },
        kHundredths },
    { "effect.*.*.sq", { { K::Q, EqService::kQMin, EqService::kShelfQMax, std::nullopt } },
        kHundredths },
    // The bypass flag travels as true or false and has no range of its own.
    { "*.eq.*.bypassed", std::nullopt, kToggle },
    { "effect.*.*.bypassed", std::nullopt, kToggle },

    // Levels: the reverb reflections' sliders end at 80, every other level at 200.
    { "effect.revRefVol.num", number(0, 80), kPlain },
    { "effect.revLateVol.num", number(0, 80), kPlain },
    { "*.*.num", number(0, 200), kPlain },
    { "*.*.phase", onOff(), kToggle },

    // Input channels.
    { "music.lpfFreq", frequency(59900, 220000), kHertz },
    { "music.input", choice(3), choiceOf(kInputs) },
    { "*.initVol", kVolume, kPlain },
    { "*.maxVol", kVolume, kPlain },
    // The microphones read their threshold on their own scale; the outputs 14 dB higher, on the
    // line-level scale.
    { "mic1.compThrsh", { { K::Threshold, -400, 0, std::nullopt } }, kThreshold },
    { "mic3.compThrsh", { { K::Threshold, -400, 0, std::nullopt } }, kThreshold },
    { "*.compThrsh", { { K::Threshold, -400, 0, std::nullopt } },
        { "dBu", D::Linear, 1, 10, 14, 1 } },
    { "*.compRatio", number(10, 190), { {}, D::Ratio } },
    // Attack in half milliseconds, release in tens of milliseconds.
    { "*.compAttack", number(1, 200), { "ms", D::Linear, 1, 2, 0, 1 } },
    { "*.compRelease", number(1, 200), { "ms", D::Linear, 10, 1, 0, 0 } },

    // Effects.
    { "effect.echoPreDelay", number(0, 250), kMilliseconds },
    { "effect.echoDelay", number(0, 500), kMilliseconds },
    { "effect.echoRep", number(1, 90), kPlain },
    { "effect.echoHDamping", kDamping, kHertz },
    { "effect.echoRPreDelay", number(0, 50), kPercent },
    // The right channel's delay reads as an offset around the centre 50.
    { "effect.echoRDelay", number(0, 100), { "%", D::Linear, 1, 1, -50, 0 } },
    { "effect.echoHpfFreq", kEffectHighPass, kHertz },
    { "effect.echoLpfFreq", kEffectLowPass, kHertz },
    { "effect.revHpfFreq", kEffectHighPass, kHertz },
    { "effect.revLpfFreq", kEffectLowPass, kHertz },
    { "effect.revHDamping", kDamping, kHertz },
    { "effect.revPreDelay", number(0, 250), kMilliseconds },
    { "effect.revRefDelay", number(0, 250), kMilliseconds },
    { "effect.revRefHDamping", kDamping, kHertz },
    { "effect.revLateDelay", number(0, 250), kMilliseconds },
    // The processor counts the time in tens of milliseconds.
    { "effect.revTime", number(0, 900), { "ms", D::Tens } },
    { "effect.revLateHDamping", kDamping, kHertz },
    // 0, where a fresh block starts, stands for a reverb whose model has not set them yet.
    { "effect.revSpace", { { K::Number, 25, 75, 0 } }, kPlain },
    { "effect.revDensity", { { K::Number, 1, 90, 0 } }, kPercent },
    { "effect.revModel", choice(5), choiceOf(kReverbModels) },

    // Outputs.
    { "subwoofer.hpfSlope", choice(5), choiceOf(kFiveSlopes) },
    { "subwoofer.lpfSlope", choice(5), choiceOf(kFiveSlopes) },
    // The subwoofer's low-pass shares the high-pass's range; the two stay apart at run time.
    { "subwoofer.lpfFreq", kHighPass, kHertz },
    { "subwoofer.polarity", choice(2), choiceOf(kPolarities) },
    { "subwoofer.mic1Ctrl", number(0, 255), kPlain },
    { "subwoofer.mic2Ctrl", number(0, 255), kPlain },
    { "subwoofer._unknown", kAnyWord, kPlain },
    // The outputs the subwoofer follows: the processor keeps 0 for "follows", 1 for "does not".
    { "subwoofer.subCtrl*", onOff(), { {}, D::Toggle, 1, 1, 0, 0, {}, true } },
    { "*.hpfSlope", choice(2), choiceOf(kTwoSlopes) },
    { "*.hpfFreq", kHighPass, kHertz },
    { "*.lchVol", kVolume, kPlain },
    { "*.rchVol", kVolume, kPlain },
    { "*.vol", kVolume, kPlain },
    { "*.lchDelay", kDelay, kDelayLook },
    { "*.rchDelay", kDelay, kDelayLook },
    { "*.delay", kDelay, kDelayLook },
    { "*.mic2VolPhase", onOff(), kToggle },
    { "*.mic2VolNum", number(0, 200), kPlain },

    // System.
    { "system.mscVol", kVolume, kPlain },
    { "system.micVol", kVolume, kPlain },
    { "system.effVol", kVolume, kPlain },
    { "system.mode", choice(11), kPlain }, // 0 … 9 a stored mode, 10 automatic
    { "system.autoSave", choice(2), choiceOf(kSaveModes) },
    { "system.mic1Fbc", choice(4), choiceOf(kFeedback) },
    { "system.mic3Fbc", choice(4), choiceOf(kFeedback) },
    { "system.mscEx", choice(4), choiceOf(kFeedback) },
    { "system.spk", choice(11), kPlain }, // 0 none, 1 … 10 the speaker preset slots
    { "system.singMode", onOff(), kToggle },
    { "system.subCtrlMode", onOff(), kToggle },
    { "system.sysAuthorityCtrl", onOff(), kToggle },
    { "system.autoLock", onOff(), kToggle },
    { "system.*Mute", onOff(), kToggle },
    { "system.*Bypassed", onOff(), kToggle },
    { "system.*", kAnyWord, kPlain },
};

// Captions group paths differently from the value rows: "lr.lchVol" and "surround.lchVol" share
// one value row but have a caption each.
struct CaptionRow
{
    std::string_view pattern;
    std::string_view key;
};

// The caption of each field, matched against its path; a level's members ("lr.mscVol.num") take
// their level's caption. First match wins.
constexpr CaptionRow kCaptionRows[] = {
    // Band members.
    { "*.*.*.type", "eq.type" },
    { "*.*.*.frequency", "eq.freq" },
    { "*.*.*.gain", "eq.gain" },
    { "*.*.*.q", "eq.q" },
    { "*.*.*.sq", "eq.q" },
    { "*.*.*.bypassed", "eq.bypass" },

    // Levels.
    { "mic1.vol.*", "mic.makeupGain" },
    { "mic3.vol.*", "mic.makeupGain" },
    { "subwoofer.mscVol.*", "sub.mscVol" },
    { "subwoofer.micVol.*", "sub.micVol" },
    { "effect.echoEffVol.*", "eff.echoVol" },
    { "effect.echoDirectVol.*", "eff.echoDirectVol" },
    { "effect.revEffVol.*", "eff.revVol" },
    { "effect.revDirectVol.*", "eff.revDirectVol" },
    { "effect.revRefVol.*", "eff.revRefVol" },
    { "effect.revLateVol.*", "eff.revLateVol" },
    { "rec1.mscLVol.*", "rec.rec1MscLVol" },
    { "rec1.mscRVol.*", "rec.rec1MscRVol" },
    { "rec1.micVol.*", "rec.rec1MicVol" },
    { "rec1.echoLVol.*", "rec.rec1EchoLVol" },
    { "rec1.echoRVol.*", "rec.rec1EchoRVol" },
    { "rec1.revLVol.*", "rec.rec1RevLVol" },
    { "rec1.revRVol.*", "rec.rec1RevRVol" },
    { "rec2.mscLVol.*", "rec.rec2MscLVol" },
    { "rec2.mscRVol.*", "rec.rec2MscRVol" },
    { "rec2.micVol.*", "rec.rec2MicVol" },
    { "rec2.echoLVol.*", "rec.rec2EchoLVol" },
    { "rec2.echoRVol.*", "rec.rec2EchoRVol" },
    { "rec2.revLVol.*", "rec.rec2RevLVol" },
    { "rec2.revRVol.*", "rec.rec2RevRVol" },
    // The mix levels of the outputs.
    { "*.mscVol.*", "mscVol" },
    { "*.micVol.*", "micVol" },
    { "*.echoVol.*", "echoVol" },
    { "*.revVol.*", "revVol" },

    // Input channels.
    { "music.input", "msc.input" },
    { "*.initVol", "app.init_vol" },
    { "*.maxVol", "app.max_vol" },
    { "*.compThrsh", "comp.thrsh" },
    { "*.compRatio", "comp.ratio" },
    { "*.compAttack", "comp.attack" },
    { "*.compRelease", "comp.release" },

    // Effects.
    { "effect.echoPreDelay", "eff.echoPreDelay" },
    { "effect.echoDelay", "eff.echoDelay" },
    { "effect.echoRep", "eff.echoRep" },
    { "effect.echoHDamping", "eff.echoHDamping" },
    { "effect.echoRPreDelay", "eff.echoRPreDelay" },
    { "effect.echoRDelay", "eff.echoRDelay" },
    { "effect.echoHpfFreq", "eff.echoHpfFreq" },
    { "effect.echoLpfFreq", "eff.echoLpfFreq" },
    { "effect.revHpfFreq", "eff.revHpfFreq" },
    { "effect.revLpfFreq", "eff.revLpfFreq" },
    { "effect.revPreDelay", "eff.revPreDelay" },
    { "effect.revRefDelay", "eff.revRefDelay" },
    { "effect.revLateDelay", "eff.revLateDelay" },
    { "effect.revTime", "eff.revTime" },
    { "effect.revHDamping", "eff.revHDamping" },
    { "effect.rev*HDamping", "eff.revHDamping" },
    { "effect.revSpace", "eff.revSpace" },
    { "effect.revDensity", "eff.revDensity" },
    { "effect.revModel", "eff.effectPreset" },

    // Outputs.
    { "subwoofer.hpf*", "sub.hpf" },
    { "subwoofer.lpf*", "sub.lpf" },
    { "subwoofer.polarity", "sub.phase" },
    { "subwoofer.vol", "sub.vol" },
    { "subwoofer.delay", "sub.delay" },
    { "subwoofer.subCtrlMscCh", "sub.msc" },
    { "subwoofer.subCtrlLrCh", "sub.lr" },
    { "subwoofer.subCtrlSCh", "sub.surround" },
    { "subwoofer.subCtrlCCh", "sub.center" },
    { "subwoofer.subCtrlSubCh", "sub.subwoofer" },
    { "center.hpf*", "center.hpf" },
    { "center.vol", "center.vol" },
    { "center.delay", "center.delay" },
    { "*.hpf*", "hpf" },
    { "*.lpf*", "lpf" },
    { "lr.lchVol", "lr.lchVol" },
    { "lr.rchVol", "lr.rchVol" },
    { "lr.lchDelay", "lr.lchDelay" },
    { "lr.rchDelay", "lr.rchDelay" },
    { "surround.lchVol", "surround.lchVol" },
    { "surround.rchVol", "surround.rchVol" },
    { "surround.lchDelay", "surround.lchDelay" },
    { "surround.rchDelay", "surround.rchDelay" },
    { "rec1.vol", "rec.rec1Vol" },
    { "rec2.vol", "rec.rec2Vol" },

    // System.
    { "system.mscVol", "app.vol_msc" },
    { "system.micVol", "app.vol_mic" },
    { "system.effVol", "app.vol_eff" },
    { "system.mode", "sys.startupProfile" },
    { "system.autoSave", "sys.autoSave" },
    { "system.mic*Fbc", "mic.fbc" },
    { "system.mscEx", "sys.musicEx" },
    { "system.spk", "sys.currentSpeaker" },
    { "system.autoLock", "sys.keyboardLock" },
    { "system.sysAuthorityCtrl", "sys.roleManagement" },
    { "system.*Mute", "a11y.mute" },
    { "system.*Bypassed", "eq.bypass" },
};

// One pattern segment against one path segment: `*` alone matches any segment, a leading `*`
// any segment ending in the rest ("*Mute"), a trailing `*` any segment starting with the rest
// ("subCtrl*").
bool segmentMatches(std::string_view pattern, std::string_view segment)
{
    if (pattern == "*")
        return !segment.empty();
    if (!pattern.empty() && pattern.front() == '*') {
        const std::string_view tail = pattern.substr(1);
        // The segment must be longer than the tail, so the star stands for at least one character:
        // "*Mute" does not match "Mute".
        return segment.size() > tail.size() && segment.ends_with(tail);
    }
    if (!pattern.empty() && pattern.back() == '*') {
        const std::string_view head = pattern.substr(0, pattern.size() - 1);
        return segment.size() > head.size() && segment.starts_with(head);
    }
    // A star in the middle: "rev*HDamping" takes "revRefHDamping", as 14 characters exceed 3 + 8.
    // "revHDamping" has exactly 11 and fails, so it needs a row of its own. Only one star in a
    // segment works as a star; a further one is compared as a plain character.
    if (const auto star = pattern.find('*'); star != std::string_view::npos) {
        const std::string_view head = pattern.substr(0, star);
        const std::string_view tail = pattern.substr(star + 1);
        return segment.size() > head.size() + tail.size() && segment.starts_with(head)
            && segment.ends_with(tail);
    }
    return pattern == segment;
}

// Compares the two segment by segment, so a star never reaches across a dot and both need the same
// number of segments.
bool matches(std::string_view pattern, std::string_view path)
{
    while (true) {
        const auto patternDot = pattern.find('.');
        const auto pathDot = path.find('.');
        if (!segmentMatches(pattern.substr(0, patternDot), path.substr(0, pathDot)))
            return false;
        // At least one side is at its last segment here, so the positions are equal only when both
        // are: "system.*" does not match "system.a.b".
        if (patternDot == std::string_view::npos || pathDot == std::string_view::npos)
            return patternDot == pathDot;
        pattern.remove_prefix(patternDot + 1);
        path.remove_prefix(pathDot + 1);
    }
}

// Returns a pointer into the constant table, valid for the whole run, or null when no row fits.
const ValueRow *valueRow(std::string_view path)
{
    for (const ValueRow &row : kValueRows) {
        if (matches(row.pattern, path))
            return &row;
    }
    return nullptr;
}

// Looks up the full path on its own, without regard to the value row. "subwoofer.mscVol.num" gives
// "sub.mscVol" and "lr.mscVol.num" the general "mscVol"; a path with no caption row, such as
// "system.singMode", gives an empty key.
std::string_view captionKeyOf(std::string_view path)
{
    for (const CaptionRow &row : kCaptionRows) {
        if (matches(row.pattern, path))
            return row.key;
    }
    return {};
}

// Writes 81.0 as "81" and 1.5 as "1.500000". The finite and size tests come before the cast
// because converting a double that long long cannot hold is undefined.
std::string integerText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return std::to_string(value);
}

// `value` with exactly `decimals` decimals, as QString::number(value, 'f', decimals) writes it;
// never "-0.0".
std::string fixed(double value, int decimals)
{
    if (std::abs(value) < 1e-9)
        value = 0;
    char buffer[64];
    // to_chars() ignores the locale, so the decimal mark is a point, and it writes no terminating
    // zero, so the string is built from the two ends. A number too long for the buffer gives an
    // error and goes to integerText().
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return integerText(value);
    return { buffer, end };
}

// Returns a view into the caller's text, so it must not outlive that text. Text of blanks only
// gives an empty view.
std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

} // namespace

// Compares stored values, not shown ones. NaN fails each comparison and is refused. For
// "effect.revSpace" 25 to 75 and 0 pass, while 24 does not.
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

// Does not check limits: a value out of range is still turned into text. The second member of the
// result is true when the text is a key, not wording to show.
ShownValue FieldEntry::shown(std::int32_t stored) const
{
    switch (display) {
    case D::Linear:
        // Converting to double first keeps the fraction in the division and the product from
        // overflowing an int.
        return { fixed(static_cast<double>(stored) * multiplier / divisor + offset, decimals) };
    case D::Tens:
        return { std::to_string(static_cast<long long>(stored) * 10) };
    case D::Ratio:
        // Two scales in one field: below 100 the value counts tenths, so 25 reads "2.5"; from 100
        // on it counts whole steps from 10, so 100 reads "10" and 190 reads "100".
        return { stored < 100 ? fixed(stored / 10.0, 1) : std::to_string(stored - 90) };
    case D::Frequency:
        return { formatFreq(stored) };
    case D::Choice:
        if (stored >= 0 && static_cast<std::size_t>(stored) < captions.size()) {
            const FieldCaption &caption = captions[static_cast<std::size_t>(stored)];
            return { std::string(caption.text), !caption.fixed };
        }
        return { std::to_string(stored) };
    case D::Toggle:
        // Any value but 0 counts as set, and inverted swaps the two: "subwoofer.subCtrlLrCh" at 0
        // gives "field.on".
        return { ((stored != 0) != inverted) ? "field.on" : "field.off", true };
    }
    return { std::to_string(stored) };
}

// Undoes shown() for displays that read as numbers. The result is neither rounded nor
// range-checked: 3.55 on a tenths row gives 35.5.
std::optional<double> FieldEntry::storedFromShown(double shown) const
{
    if (!std::isfinite(shown))
        return std::nullopt;
    switch (display) {
    case D::Linear:
        if (multiplier == 0)
            return std::nullopt;
        // The steps of shown() in reverse, offset first: an output threshold shown as 4 gives (4 -
        // 14) * 10 = -100.
        return (shown - offset) * divisor / multiplier;
    case D::Tens:
        // Drops what is below a whole ten before dividing, so 1234 gives 123 instead of 123.4.
        // fmod() keeps the sign, so negative values move towards zero: -15 gives -1.
        return (shown - std::fmod(shown, 10.0)) / 10.0;
    case D::Ratio:
        // The inverse of both scales: 2.5 gives 25 and 100 gives 190. They meet at 10, where 10 *
        // 10 and 10 + 90 are both 100.
        return shown < 10 ? shown * 10 : shown + 90;
    case D::Frequency:
        return shown * 10;
    case D::Choice:
    case D::Toggle:
        return std::nullopt;
    }
    return std::nullopt;
}

// Gives nothing when the text is neither a fixed caption nor a number. The result still needs a
// range check: "180" typed for the polarity is taken as the number 180, whereas "180°" is its
// caption and gives 1.
std::optional<double> FieldEntry::storedFromText(std::string_view text) const
{
    const std::string_view typed = trimmed(text);
    if (display == D::Choice) {
        for (std::size_t i = 0; i < captions.size(); ++i) {
            // The match is exact, including case. Captions are tried before numbers, so "1" for a
            // feedback choice is found as entry 1.
            if (captions[i].fixed && captions[i].text == typed)
                return static_cast<double>(i);
        }
    }
    const auto number = readNumber(typed);
    if (!number)
        return std::nullopt;
    // For these a number is the stored value itself. On an inverted toggle, 0 therefore means on.
    if (display == D::Choice || display == D::Toggle)
        return *number;
    return storedFromShown(*number);
}

std::optional<FieldEntry> findField(std::string_view path)
{
    const ValueRow *row = valueRow(path);
    if (!row)
        return std::nullopt;
    FieldEntry entry;
    // The row's pattern, not the path asked for, so paths that share a row get the same pattern.
    entry.pattern = row->pattern;
    entry.limits = row->limits;
    entry.captionKey = captionKeyOf(path);
    entry.unit = row->look.unit;
    entry.display = row->look.display;
    entry.multiplier = row->look.multiplier;
    entry.divisor = row->look.divisor;
    entry.offset = row->look.offset;
    entry.decimals = row->look.decimals;
    entry.captions = row->look.captions;
    entry.inverted = row->look.inverted;
    return entry;
}

// Empty both for an unknown path and for a known one without a range, such as
// "music.eq.3.bypassed"; findField() tells the two apart.
std::optional<FieldLimits> fieldLimits(std::string_view path)
{
    const ValueRow *row = valueRow(path);
    return row ? row->limits : std::nullopt;
}

// Gives a message when the value is refused and nothing when it passes; a path without limits
// passes with any value. The value is in stored units: 81 for "lr.lchVol" gives "lr.lchVol: 81 is
// outside the allowed range 0 to 80".
std::optional<std::string> checkFieldValue(std::string_view path, double value)
{
    const auto limits = fieldLimits(path);
    if (!limits || limits->accepts(value))
        return std::nullopt;
    return std::string(path) + ": " + integerText(value) + " is outside the allowed range "
        + limits->describe();
}

// Reads the whole text as one number or gives nothing. The decimal mark is a point in every
// locale, so "1,5" is refused; exponents such as "1e3" are taken.
std::optional<double> readNumber(std::string_view text)
{
    std::string_view typed = trimmed(text);
    // A plus sign is taken as QString::toDouble() takes it; from_chars knows only the minus.
    if (typed.starts_with('+'))
        typed.remove_prefix(1);
    if (typed.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // Characters left over mean the text was more than a number, as in "25 ms". from_chars() also
    // reads "inf" and "nan" without an error, so the finite test turns these away.
    if (error != std::errc() || end != typed.data() + typed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace model
