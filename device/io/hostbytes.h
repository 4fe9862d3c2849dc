#pragma once

#include "host/json.h"

#include <QByteArray>

#include <optional>

namespace device {

// Byte arrays as the host returns them (arrays of numbers 0 … 255); anything else is nothing.
std::optional<QByteArray> bytesFromJson(const host::Json &value);

} // namespace device
