#pragma once

#include "model/params/parametertree.h"
#include "model/result.h"

#include <cstdint>
#include <vector>

namespace model {

// Takes the sing and dance members of a dump (what `mz350ctl dump` prints) into the two trees:
// "neither a preset file nor a dump" for bytes that are no such document, "sing: …" or
// "dance: …" naming the first member that fits no field. Members the dump lacks stay as they
// were.
[[nodiscard]] Result<void> readDump(
    const std::vector<std::uint8_t> &bytes, ParameterTree &sing, ParameterTree &dance);

} // namespace model
