#pragma once

#include "host/usb/usbdescriptors.h"
#include "host/usb/usbdevice.h"
#include "host/usb/usbdevicehandle.h"

#include <memory>
#include <vector>

namespace host {

// The seam between the host's USB transport and whatever presents USB devices: libusb
// (LibusbBackend), the simulated processor, or a test double. It offers exactly what the device
// table needs: the device list with descriptors, open/close, reset, configurations, interfaces
// and alternate settings, interrupt transfers, and the kernel-driver controls of Linux.
// Errors are libusb's result codes (host::usbcode). All calls come from the host thread.
class UsbBackend
{
public:
    virtual ~UsbBackend() = default;

    // The attached devices in the backend's order. A backend that needs setting up does so on
    // the first call and reports a failure to set up as the call's code.
    virtual int deviceList(std::vector<std::shared_ptr<UsbDevice>> &devices) = 0;
};

} // namespace host
