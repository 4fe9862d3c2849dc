#pragma once

#include "model/params/parametertree.h"
#include "sim/fieldmap.h"
#include "sim/processorstate.h"

namespace sim {

// The simulated processor's factory state and field layout, taken from the parameter model's
// tables, so the simulator stores exactly the blocks the program reads.
ProcessorState defaultProcessorState();
FieldMap modelFieldMap();

// A file-backed processor for editing a preset file offline: the factory state with mode 0
// (the mode that plays) holding the file's sing family as set 0 and its dance family as set 11.
ProcessorState presetFileState(const model::ParameterTree &sing, const model::ParameterTree &dance);
// The same for a speaker preset file: the factory state with speaker slot 1 holding the
// section under `name` (at most 10 bytes are kept).
ProcessorState speakerPresetFileState(const model::ParamNode &section, const QByteArray &name);

} // namespace sim
