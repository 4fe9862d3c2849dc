#pragma once

#include "device/io/deviceio.h"

#include <QPointer>

namespace host {
class HostBridge;
}

namespace device {

class AppLogger;

// The processor on the network, reached through the host's single UDP socket (net_new,
// net_read, net_write, net_close carry no handle). UI thread only.
class NetDeviceIo : public DeviceIo
{
public:
    // logger may be null.
    NetDeviceIo(host::HostBridge *bridge, AppLogger *logger, QString addr, quint16 port);

    [[nodiscard]] const QString &addr() const { return m_addr; }
    [[nodiscard]] quint16 port() const { return m_port; }

    [[nodiscard]] bool isConnected() const override { return m_connected; }
    QCoro::Task<bool> connect() override;
    QCoro::Task<> disconnect() override;
    // Failures of net_read and net_write come back as the host's error text.
    QCoro::Task<Result<QByteArray>> read(int timeoutMs) override;
    QCoro::Task<Result<void>> write(QByteArray report, int timeoutMs) override;
    // The host reports a receive time-out as Other("… (os error N)") with the system's
    // would-block or timed-out code.
    [[nodiscard]] bool isReadTimeout(const QString &readError) const override;

private:
    QPointer<host::HostBridge> m_bridge;
    QPointer<AppLogger> m_logger;
    QString m_addr;
    quint16 m_port;
    bool m_connected = false;
};

} // namespace device
