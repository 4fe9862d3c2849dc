#pragma once

#include "model/eq/eqband.h"

#include <span>
#include <string>
#include <string_view>

namespace model {

// Writes a channel's bands as a room-measurement program's filter settings text, one
// "Filter N: ON|OFF PK|LSC|HSC Fc … Hz Gain … dB Q …" line per band, in the values the
// processor holds, so that RoomEqParser reads back the same bands. Stateless.
class RoomEqWriter
{
public:
    [[nodiscard]] static std::string text(std::span<const EqBand> bands, std::string_view channel);
    // "25.3", "-3.8", "1.00": a value in tenths or hundredths, written exactly and with a point
    // whatever the process's locale.
    [[nodiscard]] static std::string fixed(std::int32_t value, int decimals);
};

} // namespace model
