#include "ui/base/logging.h"

namespace ui {

Q_LOGGING_CATEGORY(lcUi, "mz350.ui")

} // namespace ui
