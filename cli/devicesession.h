#pragma once

#include "cli/devicelink.h"
#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/io/applogger.h"
#include "device/session/deviceservice.h"
#include "device/session/qtfileaccess.h"

#include <QCoroTask>

namespace cli {

// One processor session of an mz350ctl run: the link of the global options, the request
// engine, the connection and the device service, connected once (no reconnection loop) and
// synchronised before a subcommand works on it.
class DeviceSession
{
public:
    explicit DeviceSession(const GlobalOptions &options);
    ~DeviceSession();

    // Connects as the options say and waits for the synchronisation; the error text otherwise.
    QCoro::Task<device::Result<void>> open();

    device::DeviceService &service() { return m_service; }
    device::RequestEngine &engine() { return m_engine; }
    DeviceLink &link() { return m_link; }

private:
    GlobalOptions m_options;
    DeviceLink m_link;
    device::AppLogger m_logger;
    device::RequestEngine m_engine;
    device::DeviceConnection m_connection;
    device::QtFileAccess m_files;
    device::DeviceService m_service;
    QString m_lastSyncState;
    bool m_syncFailed = false;
};

} // namespace cli
