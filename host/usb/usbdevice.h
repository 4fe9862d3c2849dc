#pragma once

#include "host/usb/usbdescriptors.h"
#include "host/usb/usbdevicehandle.h"

#include <memory>

namespace host {

// One attached USB device, kept referenced while the object lives. Its descriptors can be read
// without opening it. Operations return 0 or a negative code of host::usbcode.
class UsbDevice
{
public:
    virtual ~UsbDevice() = default;

    virtual int deviceDescriptor(UsbDeviceDescriptor &descriptor) = 0;
    // The configuration at index 0 … bNumConfigurations − 1 (an index, not a configuration value).
    virtual int configDescriptor(quint8 index, UsbConfigDescriptor &descriptor) = 0;
    // On success handle holds the open device.
    virtual int open(std::unique_ptr<UsbDeviceHandle> &handle) = 0;
};

} // namespace host
