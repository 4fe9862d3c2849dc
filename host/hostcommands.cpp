/*
 * Builds the installer that registers the shell and network commands, then starts the power events
 * with the same event sink.
 */
#include "host/hostcommands.h"

#include "host/net/nettransport.h"
#include "host/power/powerevents.h"

namespace host {

HostBridge::Installer programCommands(HostEnvironment environment)
{
    return [environment = std::move(environment)](CommandTable &table, const EventSink &events) {
        addShellCommands(table, environment.window);
        addNetCommands(table, events);
        startPowerEvents(events);
    };
}

} // namespace host
