#pragma once

#include <QString>

#include <optional>

namespace app {

// Qt aborts when it cannot reach a windowing system. These let start-up end with one readable
// line and a failure status instead.

// Returns the reason no window can be shown, judged from the environment before Qt starts.
[[nodiscard]] std::optional<QString> missingDisplayReason();

// The line printed when Qt cannot reach the display it was given: it names what was tried
// (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM), or says none was set.
[[nodiscard]] QString unreachableDisplayLine();

// Until the application exists, turns Qt's fatal "no platform" error into that line and exit
// status 1, and keeps its platform warnings quiet.
void guardPlatformStartup();
void endPlatformStartupGuard();

} // namespace app
