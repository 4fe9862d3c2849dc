#include "host/usb/hiddevice.h"

#include "host/usb/usbdescriptors.h"
#include "host/usb/usberror.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace host {

namespace {

// A transfer the system interrupted still counts when it moved data: the bytes are on the wire.
bool transferDone(int code, int transferred)
{
    return code == usbcode::kSuccess || (code == usbcode::kInterrupted && transferred > 0);
}

} // namespace

HidDevice::HidDevice(std::unique_ptr<UsbDeviceHandle> handle, int claimedInterface,
    quint16 vendorId, quint16 productId, HidEndpoints endpoints)
    : m_handle(std::move(handle))
    , m_claimedInterface(claimedInterface)
    , m_vendorId(vendorId)
    , m_productId(productId)
    , m_endpoints(endpoints)
{ }

HidDevice::~HidDevice()
{
    // A failed release (device already gone) changes nothing: the handle is closed regardless.
    m_handle->releaseInterface(m_claimedInterface);
}

std::optional<IoError> HidDevice::write(const QByteArray &data)
{
    const qsizetype packetSize = m_endpoints.outPacketSize;
    for (qsizetype offset = 0; offset < data.size(); offset += packetSize) {
        // One fresh zero-filled buffer per packet: the processor expects full-size reports.
        std::vector<quint8> packet(size_t(packetSize), 0);
        const qsizetype length = std::min(packetSize, data.size() - offset);
        std::memcpy(packet.data(), data.constData() + offset, size_t(length));
        int transferred = 0;
        const int code
            = m_handle->interruptTransfer(m_endpoints.out, packet, kWriteTimeoutMs, transferred);
        if (!transferDone(code, transferred))
            return usbIoError(code);
    }
    return std::nullopt;
}

std::variant<QByteArray, IoError> HidDevice::read(qint32 timeoutMs)
{
    std::vector<quint8> packet(m_endpoints.inPacketSize, 0);
    int transferred = 0;
    // The UI's signed time-out goes to libusb as unsigned: 0 waits without limit.
    const int code
        = m_handle->interruptTransfer(m_endpoints.in, packet, quint32(timeoutMs), transferred);
    if (!transferDone(code, transferred))
        return usbIoError(code);
    const size_t n = std::min(size_t(std::max(transferred, 0)), packet.size());
    return QByteArray(reinterpret_cast<const char *>(packet.data()), qsizetype(n));
}

} // namespace host
