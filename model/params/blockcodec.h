#pragma once

#include "model/params/paramnode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace model {

using Bytes = std::vector<std::uint8_t>;

// The block codec: how fields travel in the processor's parameter blocks. Words are base-250,
// high digit first.
//   byte  (1) the device number
//   word  (2) the device number
//   band  (8) type, Q code of sq, frequency code (+30000 when bypassed), gain + 250, Q code of q
//   level (2) phase, num

// Appends the block encoding of one field.
void encodeField(const ParamField &field, Bytes &out);
Bytes encodeField(const ParamField &field);

// Decodes one field from the start of the bytes into the existing field and returns the bytes
// consumed. Bytes shorter than the field leave it unchanged and give 0. A band's Q code outside
// the Q table leaves that Q as it was, so no band takes the table's "no value" (-1).
std::size_t decodeField(std::span<const std::uint8_t> bytes, ParamField &field);

// The encodings of every field under the subtree, concatenated in walk order; a section gives
// its whole block.
Bytes encodeFields(const ParamNode &subtree);

// Decodes the fields under the subtree in walk order from the start of the bytes and returns the
// position reached. Bytes past the last field (a reply's checksum) are ignored; when the bytes
// end early, the fields that do not fit keep their values.
std::size_t decodeFields(std::span<const std::uint8_t> bytes, const ParamNode &subtree);

} // namespace model
