#pragma once

#include "sim/fieldmap.h"
#include "sim/processorstate.h"

namespace sim {

// The simulated processor's factory state and field layout, taken from the parameter model's
// tables, so the simulator stores exactly the blocks the program reads.
ProcessorState defaultProcessorState();
FieldMap modelFieldMap();

} // namespace sim
