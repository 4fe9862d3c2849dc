/*
 * Turns parsed filters into bands by searching value tables and clamping to the editing rules. A
 * mapping first checks that the filters fit, then copies the current bands and overwrites them
 * from the front, one per filter, recording each result as a row too. The current bands are only
 * read, so a refused file changes nothing.
 */
#include "model/roomeq/roomeqmapping.h"

#include "model/eq/eqservice.h"
#include "model/eq/eqtables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {

namespace {

// The entry of the table within [lowest, highest] nearest to the value on a logarithmic scale;
// the earlier entry on a tie. Bounds that are not entries themselves still bound the search.
template<typename Table>
std::int32_t nearestOf(const Table &table, std::int32_t lowest, std::int32_t highest, double value)
{
    // Returned as it is when no table entry lies within the bounds.
    std::int32_t best = lowest;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const std::int32_t entry : table) {
        if (entry < lowest || entry > highest)
            continue;
        // Compares ratios, not differences: between 100 and 200, a value of 145 goes to 200,
        // although 100 is closer by subtraction.
        const double distance = std::abs(std::log(double(entry) / value));
        if (distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

std::int32_t RoomEqMapper::nearestTableFrequency(double hz)
{
    // The floor keeps the logarithm finite for zero or negative input. 92.9 Hz is searched as 929.
    return nearestOf(
        FREQUENCY_TABLE, EqService::kFreqMin, EqService::kFreqMax, std::max(hz, 1e-3) * 10.0);
}

std::int32_t RoomEqMapper::nearestTableQ(double q, bool peaking)
{
    const std::int32_t max = peaking ? EqService::kPeqQMax : EqService::kShelfQMax;
    return nearestOf(Q_TABLE, EqService::kQMin, max, std::max(q, 1e-3) * 100.0);
}

EqBand RoomEqMapper::bandFor(const RoomEqFilter &filter, const EqBand &replaced)
{
    const EqService rules;
    EqBand band = replaced;
    switch (filter.type) {
    case RoomEqFilterType::Peaking:
        band.type = static_cast<int>(FilterType::PEQ);
        break;
    case RoomEqFilterType::LowShelf:
        band.type = static_cast<int>(FilterType::LS);
        break;
    case RoomEqFilterType::HighShelf:
        band.type = static_cast<int>(FilterType::HS);
        break;
    }
    // The limits are asked for with the band itself, so its type must be set before this point.
    band.frequency = std::clamp(
        nearestTableFrequency(filter.frequencyHz), rules.getFreqMin(band), rules.getFreqMax(band));
    // -3.8 dB becomes -38. Clamping happens in double, before the conversion, so a huge gain
    // cannot overflow the integer.
    const double tenths = std::round(filter.gainDb * 10.0);
    band.gain = std::int32_t(
        std::clamp(tenths, double(rules.getGainMin(band)), double(rules.getGainMax(band))));
    rules.setQValue(band,
        std::clamp(
            nearestTableQ(filter.q, band.isPeq()), rules.getQMin(band), rules.getQMax(band)));
    band.setBypassed(!filter.enabled);
    return band;
}

Result<RoomEqMapping> RoomEqMapper::map(
    const RoomEqFile &file, std::span<const EqBand> current, Options options)
{
    // This check also keeps the indexing of current and mapping.bands below in range.
    if (file.filters.size() > current.size()) {
        return Error { "The file has " + std::to_string(file.filters.size())
            + " usable filters but the channel has only " + std::to_string(current.size())
            + " bands." };
    }
    RoomEqMapping mapping;
    mapping.bands.assign(current.begin(), current.end());
    for (std::size_t i = 0; i < file.filters.size(); ++i) {
        const EqBand band = bandFor(file.filters[i], current[i]);
        mapping.rows.push_back({ int(i), file.filters[i], band });
        mapping.bands[i] = band;
    }
    // With 3 filters on 10 bands, positions 3 to 9 get gain 0 and keep their other settings.
    if (!options.keepRemaining) {
        for (std::size_t i = file.filters.size(); i < mapping.bands.size(); ++i)
            mapping.bands[i].gain = 0;
    }
    return mapping;
}

} // namespace model
