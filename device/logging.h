#pragma once

#include <QLoggingCategory>

namespace device {

// Console diagnostics of the device link; silenced with the usual Qt logging rules
// ("mz350.device.debug=false").
Q_DECLARE_LOGGING_CATEGORY(lcDevice)

} // namespace device
