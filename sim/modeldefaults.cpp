#include "sim/modeldefaults.h"

#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"

namespace sim {

namespace {

QByteArray toBytes(const model::Bytes &bytes)
{
    return { reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()) };
}

// Offsets of every field of a section inside its block, in walk order.
void addSection(FieldMap &map, const model::ParamNode &section)
{
    int offset = 0;
    model::forEachField(section, [&](const model::FieldPtr &field, const std::string &) {
        const int width = int(field->blockSize());
        // A field with no index of its own is padding the processor keeps; it cannot be written.
        if (field->menuIdx() >= 0)
            map.add(field->menu(), field->menuIdx(), { offset, width });
        offset += width;
    });
}

} // namespace

ProcessorState defaultProcessorState()
{
    const model::ParameterTree tree = model::createParameterTree();
    std::array<QByteArray, ProcessorState::kBlocks> blocks;
    for (size_t b = 0; b < blocks.size(); ++b)
        blocks[b] = toBytes(model::encodeFields(tree.root().at(b)));
    return ProcessorState::withDefaults(
        blocks, toBytes(model::encodeFields(model::createSpeakerPresetSection())));
}

FieldMap modelFieldMap()
{
    const model::ParameterTree tree = model::createParameterTree();
    FieldMap map;
    for (size_t b = 0; b < tree.root().size(); ++b)
        addSection(map, tree.root().at(b));
    addSection(map, model::createSpeakerPresetSection());
    return map;
}

ProcessorState presetFileState(const model::ParameterTree &sing, const model::ParameterTree &dance)
{
    ProcessorState state = defaultProcessorState();
    state.currentMode = 0;
    for (size_t b = 0; b < ProcessorState::kBlocks; ++b) {
        state.modes[0][b] = toBytes(model::encodeFields(sing.root().at(b)));
        state.modes[ProcessorState::kModes / 2][b]
            = toBytes(model::encodeFields(dance.root().at(b)));
    }
    return state;
}

ProcessorState speakerPresetFileState(const model::ParamNode &section, const QByteArray &name)
{
    ProcessorState state = defaultProcessorState();
    state.speakerPresets[0] = toBytes(model::encodeFields(section));
    QByteArray padded = name.left(ProcessorState::kNameBytes);
    padded.append(QByteArray(ProcessorState::kNameBytes - padded.size(), '\0'));
    state.speakerNames[0] = padded;
    return state;
}

} // namespace sim
