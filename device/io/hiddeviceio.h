#pragma once

#include "device/io/deviceio.h"

#include <QPointer>

namespace host {
class HostBridge;
}

namespace device {

// A USB device of the host's HID listing, reached through hid_read / hid_write / hid_close.
// Opening costs nothing: the host opened the device when it listed it. UI thread only.
class HidDeviceIo : public DeviceIo
{
public:
    HidDeviceIo(host::HostBridge *bridge, quint64 id, quint16 pid, quint16 vid);

    [[nodiscard]] quint64 id() const { return m_id; }
    [[nodiscard]] quint16 pid() const { return m_pid; }
    [[nodiscard]] quint16 vid() const { return m_vid; }

    [[nodiscard]] bool isConnected() const override { return m_connected; }
    QCoro::Task<bool> connect() override;
    QCoro::Task<> disconnect() override;
    // Not connected: nothing, without asking the host. A failed hid_read is logged to the
    // console and also gives nothing.
    QCoro::Task<Result<QByteArray>> read(int timeoutMs) override;
    // Not connected: does nothing. A failed hid_write comes back as the host's error.
    QCoro::Task<Result<void>> write(QByteArray report, int timeoutMs) override;

private:
    QPointer<host::HostBridge> m_bridge;
    quint64 m_id;
    quint16 m_pid;
    quint16 m_vid;
    bool m_connected = false;
};

} // namespace device
