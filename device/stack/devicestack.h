#pragma once

#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/io/applogger.h"
#include "device/result.h"
#include "device/session/deviceservice.h"
#include "device/session/fileaccess.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

namespace host {
class HostBridge;
}

namespace device {

// How a stack is put together; tests shorten the intervals and hold files in memory.
struct DeviceStackOptions
{
    EngineTiming engine;
    ConnectionTiming connection;
    // Null: the local file system.
    std::unique_ptr<FileAccess> files;
};

// The device side of one program window or tool run: logger, request engine, connection, file
// access and device service, built in that order over a bridge that must outlive the stack.
// Its owner awaits close() before it goes (the window's quit path, the tool's end), so no host
// call of it is left waiting when the bridge goes; its destructor never turns the event loop.
// UI thread only.
//
// It counts the synchronisations the service runs after each connection, so a caller can note
// the count, connect, and then await the synchronisation's end without missing one that ended
// before it began to wait.
class DeviceStack : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kCloseLimit { 5 };

    explicit DeviceStack(
        host::HostBridge *bridge, DeviceStackOptions options = {}, QObject *parent = nullptr);
    // A stack that goes unclosed lets its link go without waiting: the closing goes on when the
    // event loop turns next, holding nothing of the stack.
    ~DeviceStack() override;
    DeviceStack(const DeviceStack &) = delete;
    DeviceStack &operator=(const DeviceStack &) = delete;

    AppLogger &logger() { return m_logger; }
    RequestEngine &engine() { return m_engine; }
    DeviceConnection &connection() { return m_connection; }
    FileAccess &files() { return *m_files; }
    DeviceService &service() { return m_service; }

    // Closes the link and waits until the exchange on it has ended (at most kCloseLimit). The
    // stack stays usable: a later connect opens a link again.
    [[nodiscard]] QCoro::Task<> close();
    // close() has ended and nothing was connected since.
    [[nodiscard]] bool isClosed() const { return m_closed; }

    // Synchronisations that have ended since the stack was built, and whether the last one
    // succeeded.
    [[nodiscard]] int synchronisations() const { return m_synchronisations; }
    [[nodiscard]] bool lastSynchronisationSucceeded() const { return m_lastSucceeded; }

    // Waits until more than `ended` synchronisations have ended (at once when that is so
    // already): ok when the last one succeeded, else "synchronisation failed", or
    // "synchronisation did not end" when none ends within the limit; "synchronisation failed"
    // too when the stack goes meanwhile.
    [[nodiscard]] QCoro::Task<Result<void>> synchronised(
        int ended, std::chrono::milliseconds limit = std::chrono::seconds(120));

Q_SIGNALS:
    void synchronisationEnded(bool succeeded);

private:
    void onSynchronisationState(const QString &state);

    QPointer<host::HostBridge> m_bridge;
    AppLogger m_logger;
    RequestEngine m_engine;
    DeviceConnection m_connection;
    std::unique_ptr<FileAccess> m_files;
    DeviceService m_service;
    int m_synchronisations = 0;
    bool m_lastSucceeded = false;
    bool m_succeeded = false;
    bool m_closed = false;
};

} // namespace device
