// The block codec on arbitrary bytes: the first byte picks a section (blocks 0 … 11), the rest is
// decoded into a fresh one. Whatever was decoded must encode to a block that decodes and encodes
// to itself again, so no input leaves a value the codec cannot carry.
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto sections = model::treeSchema();
    const std::size_t choice = data[0] % (sections.size() + 1);
    const model::SectionSchema &schema
        = choice < sections.size() ? sections[choice] : model::speakerPresetSchema();
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    const model::ParamNode first = model::createSection(schema);
    const std::size_t used = model::decodeFields(bytes, first);
    if (used > bytes.size() || (bytes.size() >= schema.blockSize && used != schema.blockSize))
        std::abort();
    const model::Bytes once = model::encodeFields(first);
    if (once.size() != schema.blockSize)
        std::abort();

    const model::ParamNode second = model::createSection(schema);
    model::decodeFields(once, second);
    if (model::encodeFields(second) != once)
        std::abort();
    return 0;
}
