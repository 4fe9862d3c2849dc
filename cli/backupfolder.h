#pragma once

#include "model/result.h"

#include <filesystem>

namespace cli {

// The backup folder as the environment names it: $XDG_DATA_HOME/mz350/backups, else
// ~/.local/share/mz350/backups; the reason when neither variable gives one.
[[nodiscard]] model::Result<std::filesystem::path> backupFolderOfEnvironment();

} // namespace cli
