/*
 * Builds the installer that registers the shell, USB and network commands and then starts the
 * power events.
 */
#include "host/bridge/hostcommands.h"

#include "host/net/nettransport.h"
#include "host/power/powerevents.h"
#include "host/usb/usbcommands.h"

namespace host {

HostBridge::Installer programCommands(HostEnvironment environment)
{
    // The closure owns the environment, because the installer runs later on the host thread, after
    // this function has returned.
    return [environment = std::move(environment)](CommandTable &table, const EventSink &events) {
        addShellCommands(table, environment.window);
        addUsbCommands(table, environment.usbBackend, events, environment.console);
        NetSettings net;
        net.console = environment.console;
        addNetCommands(table, events, std::move(net));
        startPowerEvents(events);
    };
}

} // namespace host
