#pragma once

#include "core/result.h"

namespace device {

// The device layer's results are the program's one result type, named here so that the layer's
// code (and its callers' device::Result<T>) keeps its spelling. Errors carry the link's own text
// ("bytes is null", "checksum error", a host error …).
using core::Result;

} // namespace device
