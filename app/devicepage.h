#pragma once

#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/io/applogger.h"
#include "device/session/deviceservice.h"
#include "device/session/qtfileaccess.h"
#include "ui/eq/eqpageservices.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;

namespace host {
class HostBridge;
}

namespace app {

// The device page: owns the link (engine, connection) and the session for its lifetime, shows
// the link state, the sing/dance switch and an equalizer editor per channel. Connects one
// second after it is shown and reconnects after a loss. UI thread.
class DevicePage : public QWidget
{
    Q_OBJECT

public:
    explicit DevicePage(host::HostBridge &bridge, QWidget *parent = nullptr);
    ~DevicePage() override;

    device::DeviceService &service() { return m_service; }
    device::DeviceConnection &connection() { return m_connection; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void connectDevice(bool reconnect);
    void showState(const QString &text);
    void applyLook();

    host::HostBridge &m_bridge;
    device::AppLogger m_logger;
    device::RequestEngine m_engine;
    device::DeviceConnection m_connection;
    device::QtFileAccess m_files;
    device::DeviceService m_service;
    ui::EqPageServices m_eqServices;
    QLabel *m_state = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_singDance = nullptr;
    QTabWidget *m_tabs = nullptr;
    bool m_started = false;
};

} // namespace app
