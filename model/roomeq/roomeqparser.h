#pragma once

#include "model/roomeq/roomeqfile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace model {

// Reads the parametric filters that room-measurement programs export as text ("Filter  3: ON
// PK  Fc  92.90 Hz  Gain  3.80 dB  Q  1.000") and equalizer configurations ("Preamp: -6 dB",
// "Filter: ON LSC Fc 105 Hz Gain 4 dB Q 0.7"). Peaking and shelf filters become usable filters;
// every other filter and every line that cannot be read is reported with its line number.
// Stateless and plain C++.
class RoomEqParser
{
public:
    // A shelf written without a Q: Q 1/√2, the steepest shelf without overshoot (slope 1).
    static constexpr double kDefaultShelfQ = 0.70710678118654752;

    // The largest file read: such files are a few hundred bytes per filter.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    [[nodiscard]] static RoomEqFile parse(std::string_view text);

    // One issue as an English sentence ("line 7: LP filters are not supported, skipped").
    [[nodiscard]] static std::string describe(const RoomEqIssue &issue);
};

} // namespace model
