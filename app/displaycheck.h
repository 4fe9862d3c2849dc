#pragma once

#include <QString>

#include <optional>

namespace app {

// Qt aborts when it cannot reach a windowing system. These let start-up end with one readable
// line and a failure status instead.

// Returns the reason no window can be shown, judged from the environment before Qt starts.
std::optional<QString> missingDisplayReason();

// Until the application exists, turns Qt's fatal "no platform" error into that line and exit
// status 1, and keeps its platform warnings quiet.
void guardPlatformStartup();
void endPlatformStartupGuard();

} // namespace app
