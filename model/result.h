#pragma once

#include "core/result.h"

namespace model {

// The model layer's results are the program's one result type, named here so that the layer's
// code keeps writing Result<T> and Error { … }.
using core::Error;
using core::Result;

} // namespace model
