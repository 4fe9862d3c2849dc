#pragma once

#include <QLoggingCategory>

namespace ui {

// Console diagnostics of the screens; silenced with the usual Qt logging rules
// ("mz350.ui.warning=false").
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace ui
