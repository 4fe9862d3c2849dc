/*
 * Defines the lcDevice category that device code passes to qCDebug and qCWarning.
 */
#include "device/logging.h"

namespace device {

Q_LOGGING_CATEGORY(lcDevice, "mz350.device")

} // namespace device
