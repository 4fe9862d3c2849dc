// Preset and speaker preset files from arbitrary bytes: every input must give trees or an error
// text, within the size limits, without a crash or a leak.
#include "model/presets/presetfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const model::Bytes bytes(data, data + size);
    auto trees = model::readPresetFile(bytes);
    if (!trees && trees.error().isEmpty())
        std::abort();
    auto section = model::readSpeakerPresetFile(bytes);
    if (!section && section.error().isEmpty())
        std::abort();
    return 0;
}
