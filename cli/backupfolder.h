#pragma once

#include "cli/subcommand.h"
#include "model/params/parametertree.h"
#include "model/result.h"

#include <filesystem>
#include <string_view>

namespace cli {

// The backup folder as the environment names it: $XDG_DATA_HOME/mz350/backups, else
// ~/.local/share/mz350/backups; the reason when neither variable gives one.
[[nodiscard]] model::Result<std::filesystem::path> backupFolderOfEnvironment();

// The automatic backup before a command replaces what the processor holds: both families saved
// into the backup folder under the options' unit and the action ("apply", "save-mode"), the
// folder pruned, and "mz350ctl: backup PATH" on standard error. Ok without a file under
// --no-backup; the reason when none could be written (the command then sends nothing).
[[nodiscard]] model::Result<void> backUpBefore(const GlobalOptions &options,
    std::string_view action, const model::ParameterTree &sing, const model::ParameterTree &dance);

} // namespace cli
