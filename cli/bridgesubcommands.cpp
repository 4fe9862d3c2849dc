/*
 * Registers the bridge subcommand, which refuses arguments, builds a host command bridge whose
 * console lines go to standard error, and feeds it from standard input; the exit status is
 * whatever runBridgeConsole returns.
 */
#include "cli/bridgeconsole.h"
#include "cli/subcommand.h"
#include "host/bridge/hostcommands.h"

#include <iostream>

namespace cli {

void addBridgeSubcommands(SubcommandList &list)
{
    list.push_back({ QStringLiteral("bridge"), QStringLiteral("bridge"),
        QStringLiteral("Run host commands given as JSON lines on standard input"),
        [](const GlobalOptions &, const QStringList &args) {
            if (!args.isEmpty()) {
                std::cerr << "mz350ctl bridge: takes no arguments\n";
                return kExitUsage;
            }
            // The console is set before the move, because programCommands takes the environment
            // over.
            host::HostEnvironment environment;
            environment.console = host::standardError();
            host::HostBridge bridge(host::programCommands(std::move(environment)));
            return runBridgeConsole(bridge, std::cin);
        } });
}

} // namespace cli
