#include "host/hostcommands.h"

namespace host {

HostBridge::Installer programCommands(HostEnvironment environment)
{
    return [environment = std::move(environment)](CommandTable &table, const EventSink &) {
        addShellCommands(table, environment.window);
    };
}

} // namespace host
