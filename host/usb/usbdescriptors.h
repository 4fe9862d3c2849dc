#pragma once

#include <QtGlobal>

#include <vector>

namespace host {

// Result codes of the USB layer. They are libusb's own values, so a backend that is not libusb
// (the simulated processor) reports failures exactly as the real library would.
namespace usbcode {
constexpr int kSuccess = 0;
constexpr int kIo = -1;
constexpr int kInvalidParam = -2;
constexpr int kAccess = -3;
constexpr int kNoDevice = -4;
constexpr int kNotFound = -5;
constexpr int kBusy = -6;
constexpr int kTimeout = -7;
constexpr int kOverflow = -8;
constexpr int kPipe = -9;
constexpr int kInterrupted = -10;
constexpr int kNoMemory = -11;
constexpr int kNotSupported = -12;
constexpr int kOther = -99;
} // namespace usbcode

// The parts of the standard USB descriptors the host looks at, with the descriptors' own field
// names in the comments.

struct UsbDeviceDescriptor
{
    quint16 vendorId = 0; // idVendor
    quint16 productId = 0; // idProduct
    quint8 numConfigurations = 0; // bNumConfigurations
};

struct UsbEndpointDescriptor
{
    quint8 address = 0; // bEndpointAddress: bit 7 set for IN
    quint8 attributes = 0; // bmAttributes: bits 0-1 are the transfer type, 3 = interrupt
    quint16 maxPacketSize = 0; // wMaxPacketSize, all 16 bits as stored

    [[nodiscard]] bool isInterrupt() const { return (attributes & 3) == 3; }
    [[nodiscard]] bool isIn() const { return (address & 0x80) != 0; }
};

struct UsbInterfaceSetting
{
    quint8 interfaceNumber = 0; // bInterfaceNumber
    quint8 alternateSetting = 0; // bAlternateSetting
    quint8 interfaceClass = 0; // bInterfaceClass: 3 = HID
    quint8 interfaceSubClass = 0; // bInterfaceSubClass: 1 = boot interface (HID)
    quint8 interfaceProtocol = 0; // bInterfaceProtocol: 1 = keyboard, 2 = mouse (HID boot)
    std::vector<UsbEndpointDescriptor> endpoints;

    // A keyboard or mouse the system's input stack depends on.
    [[nodiscard]] bool isBootKeyboardOrMouse() const
    {
        return interfaceClass == 3 && interfaceSubClass == 1
            && (interfaceProtocol == 1 || interfaceProtocol == 2);
    }
};

// One interface with all its alternate settings, in descriptor order.
struct UsbInterfaceDescriptor
{
    std::vector<UsbInterfaceSetting> settings;
};

struct UsbConfigDescriptor
{
    quint8 configurationValue = 0; // bConfigurationValue
    std::vector<UsbInterfaceDescriptor> interfaces;
};

} // namespace host
