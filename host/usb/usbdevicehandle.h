#pragma once

#include <QtGlobal>

#include <span>

namespace host {

// An open USB device. Destroying the handle closes it (the interfaces must have been released
// before). Every operation returns 0 or a negative code of host::usbcode. Used on one thread.
class UsbDeviceHandle
{
public:
    virtual ~UsbDeviceHandle() = default;

    // A bus reset of the whole device; every interface of it, including those other drivers
    // use, sees the reset.
    virtual int reset() = 0;

    // The bConfigurationValue of the active configuration (0 when unconfigured).
    virtual int activeConfiguration(int &configurationValue) = 0;
    virtual int setConfiguration(int configurationValue) = 0;

    virtual int claimInterface(int interfaceNumber) = 0;
    virtual int releaseInterface(int interfaceNumber) = 0;
    virtual int setInterfaceAltSetting(int interfaceNumber, int alternateSetting) = 0;

    // One interrupt transfer on the endpoint: writes the whole buffer (OUT endpoint) or reads at
    // most its size (IN endpoint). A time-out of 0 waits without limit. transferred holds the
    // number of bytes moved, also when the transfer fails.
    virtual int interruptTransfer(
        quint8 endpoint, std::span<quint8> buffer, quint32 timeoutMs, int &transferred)
        = 0;

    // Kernel drivers (Linux): 1 when a kernel driver is bound to the interface, 0 when none, or
    // usbcode::kNotSupported where the platform has no such notion.
    virtual int kernelDriverActive(int interfaceNumber) = 0;
    // With auto-detach on, claiming an interface detaches its kernel driver and releasing it
    // attaches the driver again. usbcode::kNotSupported where the platform has no such notion.
    virtual int setAutoDetachKernelDriver(bool enable) = 0;
};

} // namespace host
