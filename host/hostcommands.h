#pragma once

#include "host/hostbridge.h"
#include "host/shellcommands.h"

namespace host {

// Everything the host needs from outside to build its command table.
struct HostEnvironment
{
    WindowShell window;
};

// The installer for HostBridge that registers every host command of the program and starts
// the power-state events on the host thread.
HostBridge::Installer programCommands(HostEnvironment environment);

} // namespace host
