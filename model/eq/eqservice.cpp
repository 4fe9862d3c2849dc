#include "model/eq/eqservice.h"

#include "model/eq/eqformats.h"
#include "model/eq/eqtables.h"

#include <algorithm>
#include <optional>

namespace model {

namespace {

std::int32_t ownOr(const std::optional<std::int32_t> &own, std::int32_t fallback)
{
    return own && *own != 0 ? *own : fallback;
}

// Lower bound wins if a band's own limits ever cross, so the result stays defined.
std::int32_t clampTo(std::int64_t value, std::int32_t lo, std::int32_t hi)
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(lo, std::min<std::int64_t>(value, hi)));
}

// A code moved by n steps, kept in int range so that any n lands past the table's ends.
int movedCode(int code, int n)
{
    const std::int64_t moved = static_cast<std::int64_t>(code) + n;
    return static_cast<int>(std::clamp<std::int64_t>(moved, -1, 1'000'000));
}

} // namespace

std::int32_t EqService::getGainMin(const EqBand &band) const
{
    return ownOr(band.gainMin, GAIN_MIN);
}

std::int32_t EqService::getGainMax(const EqBand &band) const
{
    return ownOr(band.gainMax, GAIN_MAX);
}

std::int32_t EqService::getFreqMin(const EqBand &band) const
{
    return ownOr(band.freqMin, kFreqMin);
}

std::int32_t EqService::getFreqMax(const EqBand &band) const
{
    return ownOr(band.freqMax, kFreqMax);
}

std::int32_t EqService::getQMin(const EqBand &) const
{
    return kQMin;
}

std::int32_t EqService::getQMax(const EqBand &band) const
{
    return band.isPeq() ? kPeqQMax : kShelfQMax;
}

std::int32_t EqService::getQValue(const EqBand &band) const
{
    return band.isPeq() ? band.q : band.sq;
}

std::string EqService::getEQName(int position, const EqBand &band) const
{
    if (band.name)
        return *band.name;
    return std::to_string(position + 1);
}

std::int32_t EqService::gainStep(EqBand &band, int n) const
{
    band.gain
        = clampTo(static_cast<std::int64_t>(band.gain) + n, getGainMin(band), getGainMax(band));
    return band.gain;
}

std::int32_t EqService::freqStep(EqBand &band, int n) const
{
    const int code = codeFromFrequency(band.frequency);
    band.frequency
        = clampTo(frequencyFromCode(movedCode(code, n)), getFreqMin(band), getFreqMax(band));
    return band.frequency;
}

std::int32_t EqService::qStep(EqBand &band, int n) const
{
    const int code = codeFromQ(getQValue(band));
    // Past the top of the table the last entry counts, so stepping up never drops to the
    // minimum (a band that arrived with the top code 101 would otherwise fall to 0.40).
    const int moved = std::min(movedCode(code, n), kLastQCode);
    const std::int32_t value = clampTo(qFromCode(moved), getQMin(band), getQMax(band));
    setQValue(band, value);
    return value;
}

void EqService::setQValue(EqBand &band, std::int32_t value) const
{
    if (band.isPeq())
        band.q = value;
    else
        band.sq = value;
}

void EqService::setEQType(EqBand &band, int type) const
{
    band.type = type;
}

void EqService::setEQType(EqBand &band, FilterType type) const
{
    band.type = static_cast<int>(type);
}

std::string EqService::formatQ(std::int32_t value)
{
    return formatHundredths(value);
}

} // namespace model
