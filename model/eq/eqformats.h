#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

// Named display formats of EQ values, shared by the bars, the curve hints and the sliders.
// Integer arithmetic throughout, so the text never shows binary rounding.

// Tenths of a decibel with one decimal: "-1.2", "0.0", "12.0".
std::string formatGain(std::int32_t gain);

// Tenths of a hertz: "OFF" outside 19.7 Hz … 20.2 kHz; whole hertz without decimals ("1000"),
// otherwise one decimal ("25.3").
std::string formatFreq(std::int32_t frequency);

// The table code of the frequency, for sliders that move in table steps.
std::string formatFreqStep(std::int32_t frequency);

// Hundredths with exactly two decimals ("1.00", "0.40", "-0.05").
std::string formatHundredths(std::int32_t value);

// Looks a format up by name: "gain", "freq", "freqStep" or "q"; nothing for another name.
std::optional<std::string> formatEqValue(std::string_view name, std::int32_t value);

} // namespace model
