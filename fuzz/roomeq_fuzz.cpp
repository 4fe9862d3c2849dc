// Measurement filter files from arbitrary text: every input parses, every usable filter maps onto
// a channel within the processor's limits, and what is written reads back to the same bands.
#include "model/eq/eqservice.h"
#include "model/params/parametertree.h"
#include "model/roomeq/roomeqmapping.h"
#include "model/roomeq/roomeqparser.h"
#include "model/roomeq/roomeqresponse.h"
#include "model/roomeq/roomeqwriter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const model::RoomEqFile file
        = model::RoomEqParser::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    std::vector<model::EqBand> bands;
    for (std::size_t i = 0; i < 15; ++i)
        bands.push_back(*model::defaultBand("music", i));
    const auto mapped = model::RoomEqMapper::map(file, bands);
    if (!mapped)
        return file.filters.size() > bands.size() ? 0 : (std::abort(), 0);
    const model::EqService rules;
    for (const model::EqBand &band : mapped->bands) {
        if (band.gain < rules.getGainMin(band) || band.gain > rules.getGainMax(band)
            || band.frequency < rules.getFreqMin(band) || band.frequency > rules.getFreqMax(band)
            || rules.getQValue(band) < rules.getQMin(band)
            || rules.getQValue(band) > rules.getQMax(band))
            std::abort();
    }
    // Huge or tiny values may make the requested curve infinite; the comparison must not crash.
    (void)model::RoomEqResponse::compare(file.filters, mapped->bands);
    const auto again = model::RoomEqMapper::map(
        model::RoomEqParser::parse(model::RoomEqWriter::text(mapped->bands, "music")), bands);
    if (!again || again->bands != mapped->bands)
        std::abort();
    return 0;
}
