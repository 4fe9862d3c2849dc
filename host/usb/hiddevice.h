#pragma once

#include "host/ioerror.h"
#include "host/usb/usbdevicehandle.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <variant>

namespace host {

// The endpoints of the interrupt pair a device was opened for.
struct HidEndpoints
{
    quint8 in = 0;
    quint8 out = 0;
    quint16 inPacketSize = 0;
    quint16 outPacketSize = 0;
};

// One opened, configured and claimed device of the device table. Owns the handle: destroying
// the object releases the claimed interface (which lets Linux re-attach its kernel driver) and
// closes the handle. Host thread only.
class HidDevice
{
public:
    HidDevice(std::unique_ptr<UsbDeviceHandle> handle, int claimedInterface, quint16 vendorId,
        quint16 productId, HidEndpoints endpoints);
    ~HidDevice();
    HidDevice(const HidDevice &) = delete;
    HidDevice &operator=(const HidDevice &) = delete;

    [[nodiscard]] quint16 vendorId() const { return m_vendorId; }
    [[nodiscard]] quint16 productId() const { return m_productId; }

    // Sends the data in OUT-packet-size packets, each zero-padded to the full size.
    std::optional<IoError> write(const QByteArray &data);
    // Reads one packet of at most the IN packet size.
    std::variant<QByteArray, IoError> read(qint32 timeoutMs);

    static constexpr quint32 kWriteTimeoutMs = 1000;

private:
    std::unique_ptr<UsbDeviceHandle> m_handle;
    int m_claimedInterface;
    quint16 m_vendorId;
    quint16 m_productId;
    HidEndpoints m_endpoints;
};

} // namespace host
