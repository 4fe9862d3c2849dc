#pragma once

#include "model/eq/eqband.h"
#include "model/roomeq/roomeqfile.h"

#include <span>
#include <vector>

namespace model {

// How closely a channel's bands reproduce a file's filters: the requested response (the file's
// filters as exact second-order sections at 48 kHz) beside the achieved one (the stored bands
// through the program's own response math), both in decibels on a logarithmic grid from 20 Hz
// to 20 kHz. Stateless apart from the result it returns.
class RoomEqResponse
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr double kLowHz = 20.0;
    static constexpr double kHighHz = 20000.0;
    // Points per octave of the comparison grid: fine enough for the narrowest band the tables
    // allow to be seen near its top.
    static constexpr int kPointsPerOctave = 96;

    struct Comparison
    {
        std::vector<double> frequencies; // hertz, from kLowHz to kHighHz
        std::vector<double> requested; // dB
        std::vector<double> achieved; // dB
        double maxDeviationDb = 0.0; // largest |achieved − requested|
        double maxDeviationHz = kLowHz; // where it occurs (the lowest such frequency)
    };

    [[nodiscard]] static std::vector<double> grid();

    // The magnitude in dB of one filter as the audio-EQ cookbook's biquad; an OFF filter is flat.
    [[nodiscard]] static double filterDb(const RoomEqFilter &filter, double hz);
    // The sum over the filters.
    [[nodiscard]] static double requestedDb(std::span<const RoomEqFilter> filters, double hz);
    // The channel's bands through the curve's response math (bypassed bands flat).
    [[nodiscard]] static double achievedDb(std::span<const EqBand> bands, double hz);

    [[nodiscard]] static Comparison compare(
        std::span<const RoomEqFilter> filters, std::span<const EqBand> bands);
};

} // namespace model
