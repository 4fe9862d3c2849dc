#pragma once

#include "model/eq/eqband.h"
#include "model/result.h"
#include "model/roomeq/roomeqfile.h"

#include <span>
#include <vector>

namespace model {

// One filter of the file and the band that takes it.
struct RoomEqMappingRow
{
    int band = 0; // 0-based position in the channel
    RoomEqFilter requested;
    EqBand stored;
};

// A file's filters laid onto a channel: the rows in band order and every band of the channel as
// it would be stored (the rows' bands first, then the rest flat or kept).
struct RoomEqMapping
{
    std::vector<RoomEqMappingRow> rows;
    std::vector<EqBand> bands;
};

// Lays the usable filters of a file onto a channel's bands in order, in the processor's terms:
// each frequency and Q on the nearest entry of the processor's tables (within the band limits of
// the editing rules), each gain in 0.1 dB steps within the band's gain range. Stateless.
class RoomEqMapper
{
public:
    struct Options
    {
        // Bands beyond the file's filters keep their settings instead of turning flat (gain 0).
        bool keepRemaining = false;
    };

    // Refused, with a message naming both counts, when the file has more usable filters than
    // the channel has bands.
    [[nodiscard]] static Result<RoomEqMapping> map(
        const RoomEqFile &file, std::span<const EqBand> current, Options options);
    [[nodiscard]] static Result<RoomEqMapping> map(
        const RoomEqFile &file, std::span<const EqBand> current)
    {
        return map(file, current, Options {});
    }

    // The band that stores one filter, starting from the band it replaces (whose other Q stays).
    [[nodiscard]] static EqBand bandFor(const RoomEqFilter &filter, const EqBand &replaced);

    // Nearest table entries, by ratio: tenths of a hertz and hundredths of Q.
    [[nodiscard]] static std::int32_t nearestTableFrequency(double hz);
    [[nodiscard]] static std::int32_t nearestTableQ(double q, bool peaking);
};

} // namespace model
