#pragma once

#include "cli/subcommand.h"
#include "core/result.h"

namespace cli {

// What the words after the program's name ask for: help, the version, or a command with the
// global options that come before it. Every option is checked here, before anything runs.
struct CommandLine
{
    enum class Action { Run, Help, Version };

    Action action = Action::Run;
    GlobalOptions options;
    QString command;
    QStringList args;

    // The command line, or the usage error to print after "mz350ctl: " (exit status 2).
    static core::Result<CommandLine> parse(QStringList words);
};

// The program's arguments as text; a file name that is not UTF-8 keeps its bytes (see
// device::QtFileAccess::nameOf).
[[nodiscard]] QStringList argumentWords(int argc, char *argv[]);

} // namespace cli
