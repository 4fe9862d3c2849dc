#pragma once

#include "model/params/paramfield.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace model {

// Member kinds of a section table; `Band` rows stand for a list of `count` band fields.
enum class MemberKind { Byte, Word, Freq, Band, Level };

// One row of a section table: what the processor's block holds at `offset`.
struct MemberSchema
{
    std::string_view name;
    MemberKind kind;
    int index; // menuIdx; of band 0 for a band list (the others follow on)
    int count; // bands in a band list, 1 otherwise
    std::int32_t value; // default stored value, or `num` of a level
    int offset; // byte position in the block
    ValueConversion conversion = ValueConversion::None; // besides Freq's own
};

// One processor block as a section of the parameter tree.
struct SectionSchema
{
    std::string_view name; // member name in the tree ("music")
    std::string_view entryName; // entry name in a preset file ("Music")
    int block; // `menu` of every field
    std::size_t blockSize;
    std::span<const MemberSchema> members;
    std::span<const std::int32_t> bandFrequencies; // default band table of the section
};

// The eleven sections of a parameter tree (blocks 0 … 10) in block order.
std::span<const SectionSchema> treeSchema();
// The speaker preset section of block 11, which is not part of the tree.
const SectionSchema &speakerPresetSchema();
// A section of the tree by member name, or null.
const SectionSchema *findSectionSchema(std::string_view name);

} // namespace model
