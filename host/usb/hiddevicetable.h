#pragma once

#include "host/ioerror.h"
#include "host/usb/hiddevice.h"
#include "host/usb/hidiodevice.h"
#include "host/usb/usbbackend.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace host {

// The host's table of open USB devices: a slot index is the device id the UI uses. A listing
// rebuilds it; hid_close empties one slot; nothing else reorders it. Owns the devices and the
// backend they came from. Lives on the host thread for the whole process.
class HidDeviceTable
{
public:
    // A null backend means libusb, set up on the first listing.
    explicit HidDeviceTable(std::shared_ptr<UsbBackend> backend);
    ~HidDeviceTable();
    HidDeviceTable(const HidDeviceTable &) = delete;
    HidDeviceTable &operator=(const HidDeviceTable &) = delete;

    // Closes every open device, then opens every attached device that has an interrupt IN/OUT
    // endpoint pair, in the backend's order. When the device list cannot be obtained the table
    // stays as it was.
    std::variant<std::vector<HidIoDevice>, IoError> list();

    std::optional<IoError> write(quint64 id, const QByteArray &data);
    std::variant<QByteArray, IoError> read(quint64 id, qint32 timeoutMs);
    // False when the id names no open device.
    bool close(quint64 id);

private:
    [[nodiscard]] HidDevice *device(quint64 id) const;
    std::unique_ptr<HidDevice> openCandidate(UsbDevice &device);

    // Declared first so that the devices are closed before the backend goes.
    std::shared_ptr<UsbBackend> m_backend;
    std::vector<std::unique_ptr<HidDevice>> m_slots;
};

} // namespace host
