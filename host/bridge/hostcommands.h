#pragma once

#include "host/bridge/consoleout.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/shellcommands.h"
#include "host/usb/usbbackend.h"

#include <memory>

namespace host {

// Everything the host needs from outside to build its command table.
struct HostEnvironment
{
    WindowShell window;
    // What presents USB devices to hid_io_list and friends: null means libusb, created on the
    // first listing; the simulated processor plugs in here.
    std::shared_ptr<UsbBackend> usbBackend;
    // Where the host's own console lines ("net close", …) go.
    ConsoleSink console = standardOutput();
};

// The installer for HostBridge that registers every host command of the program and starts
// the power-state events on the host thread.
HostBridge::Installer programCommands(HostEnvironment environment);

} // namespace host
