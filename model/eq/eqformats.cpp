/*
 * Turns scaled integers into display text through one shared decimal formatter, with a lookup that
 * selects the format by name.
 */
#include "model/eq/eqformats.h"

#include "model/eq/eqservice.h"
#include "model/eq/eqtables.h"

namespace model {

namespace {

// value / divisor with `decimals` digits after the point, sign kept for small negatives.
std::string fixedPoint(std::int64_t value, std::int64_t divisor, int decimals)
{
    // The sign is taken off first because -5 / 10 is 0 and would lose its minus; this way -5
    // tenths gives "-0.5". The 64-bit type also lets the smallest 32-bit value be negated.
    const bool negative = value < 0;
    const std::int64_t magnitude = negative ? -value : value;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / divisor);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % divisor);
        // Zeros restore the remainder's leading digits: 105 hundredths leaves 5, padded to "05"
        // for "1.05". The divisor must be 10 to the power of decimals, or the unsigned subtraction
        // could wrap.
        fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += '.';
        text += fraction;
    }
    return text;
}

} // namespace

std::string formatGain(std::int32_t gain)
{
    return fixedPoint(gain, 10, 1);
}

std::string formatFreq(std::int32_t frequency)
{
    if (frequency < EqService::kFreqMin || frequency > EqService::kFreqMax)
        return "OFF";
    return fixedPoint(frequency, 10, frequency % 10 == 0 ? 0 : 1);
}

std::string formatFreqStep(std::int32_t frequency)
{
    // A frequency above the whole table gives the table size, one past the last code.
    return std::to_string(codeFromFrequency(frequency));
}

std::string formatHundredths(std::int32_t value)
{
    return fixedPoint(value, 100, 2);
}

std::optional<std::string> formatEqValue(std::string_view name, std::int32_t value)
{
    if (name == "gain")
        return formatGain(value);
    if (name == "freq")
        return formatFreq(value);
    if (name == "freqStep")
        return formatFreqStep(value);
    if (name == "q")
        return formatHundredths(value);
    return std::nullopt;
}

} // namespace model
