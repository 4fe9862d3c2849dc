/*
 * Formats equalizer bands as aligned text, a fixed header followed by one line per band in the
 * order given. Numbers are split into whole and fractional digits with integer arithmetic, then
 * padded on the left to their column width.
 */
#include "model/roomeq/roomeqwriter.h"

#include "model/eq/eqservice.h"

#include <cstdlib>

namespace model {

namespace {

// Text longer than the width is returned uncut, so a large value shifts its line but loses no
// digits.
std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

std::string RoomEqWriter::fixed(std::int32_t value, int decimals)
{
    const std::int32_t scale = decimals == 1 ? 10 : decimals == 2 ? 100 : 1;
    // Widened first, since the magnitude of the lowest 32-bit value does not fit in 32 bits.
    const std::int64_t magnitude = std::llabs(std::int64_t(value));
    // The sign is written separately because the whole part can be zero: -5 with one decimal gives
    // "-0.5".
    std::string out = value < 0 ? "-" : "";
    out += std::to_string(magnitude / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % scale);
        // Restores leading zeros of the fraction: 105 with two decimals leaves 5, which becomes
        // "05" and gives "1.05".
        fraction.insert(0, std::size_t(decimals) - fraction.size(), '0');
        out += '.' + fraction;
    }
    return out;
}

std::string RoomEqWriter::text(std::span<const EqBand> bands, std::string_view channel)
{
    const EqService rules;
    std::string out = "Filter Settings file\n\nMZ350 Control, ";
    out += channel;
    out += " equalizer\n\nEqualiser: Generic\n";
    int number = 0;
    for (const EqBand &band : bands) {
        // Bypassed bands are counted and written too, so the number is the band's position from 1.
        ++number;
        const char *type = band.type == static_cast<int>(FilterType::LS) ? "LSC"
            : band.type == static_cast<int>(FilterType::HS)              ? "HSC"
                                                                         : "PK ";
        out += "Filter " + padded(std::to_string(number), 2) + ": "
            + (band.isBypassed() ? "OFF" : "ON ") + "  " + type + "  Fc "
            + padded(fixed(band.frequency, 1), 8) + " Hz  Gain " + padded(fixed(band.gain, 1), 5)
            + " dB  Q " + padded(fixed(rules.getQValue(band), 2), 6) + '\n';
    }
    return out;
}

} // namespace model
