#pragma once

#include "host/bridge/commandtable.h"
#include "host/bridge/consoleout.h"
#include "host/usb/usbbackend.h"

#include <memory>

namespace host {

// hid_io_list, hid_write, hid_read and hid_close over one device table that the commands share
// and own. A null backend means libusb, created on the first hid_io_list.
void addUsbCommands(CommandTable &table, std::shared_ptr<UsbBackend> backend,
    const EventSink &events, const ConsoleSink &console = standardOutput());

} // namespace host
