#include "model/roomeq/roomeqmapping.h"

#include "model/eq/eqservice.h"
#include "model/eq/eqtables.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// The entry of [first, last] of a table nearest to the value on a logarithmic scale; the lower
// entry on a tie.
template<typename Table>
std::int32_t nearestOf(const Table &table, std::size_t first, std::size_t last, double value)
{
    std::int32_t best = table[first];
    double bestDistance = std::abs(std::log(double(best) / value));
    for (std::size_t i = first + 1; i <= last; ++i) {
        const double distance = std::abs(std::log(double(table[i]) / value));
        if (distance < bestDistance) {
            best = table[i];
            bestDistance = distance;
        }
    }
    return best;
}

std::size_t indexOf(const auto &table, std::int32_t value)
{
    return std::size_t(std::find(table.begin(), table.end(), value) - table.begin());
}

} // namespace

std::int32_t RoomEqMapper::nearestTableFrequency(double hz)
{
    return nearestOf(FREQUENCY_TABLE, indexOf(FREQUENCY_TABLE, EqService::kFreqMin),
        indexOf(FREQUENCY_TABLE, EqService::kFreqMax), std::max(hz, 1e-3) * 10.0);
}

std::int32_t RoomEqMapper::nearestTableQ(double q, bool peaking)
{
    const std::int32_t max = peaking ? EqService::kPeqQMax : EqService::kShelfQMax;
    return nearestOf(Q_TABLE, indexOf(Q_TABLE, EqService::kQMin), indexOf(Q_TABLE, max),
        std::max(q, 1e-3) * 100.0);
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
    band.frequency = std::clamp(
        nearestTableFrequency(filter.frequencyHz), rules.getFreqMin(band), rules.getFreqMax(band));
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
    if (!options.keepRemaining) {
        for (std::size_t i = file.filters.size(); i < mapping.bands.size(); ++i)
            mapping.bands[i].gain = 0;
    }
    return mapping;
}

} // namespace model
