#pragma once

#include "device/connection/deviceconnection.h"
#include "device/engine/linkhealth.h"
#include "device/engine/requestengine.h"
#include "device/fleet/fleetunit.h"
#include "device/result.h"
#include "device/stack/devicestack.h"
#include "model/backups/backupstore.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace host {
class HostBridge;
}

namespace device {

// How the fleet's sessions are made: the host bridge each unit gets (its own host thread, and
// so its own network socket), the stack's timing, and where the automatic backups go.
struct FleetSessionOptions
{
    // Builds the bridge one unit's session talks through. Unset: the program's host commands,
    // their console lines dropped.
    std::function<std::unique_ptr<host::HostBridge>(const FleetAddress &)> bridge;
    EngineTiming engine;
    ConnectionTiming connection;
    // The backup folder; unset: no folder could be found, and every backup fails saying so.
    std::optional<std::filesystem::path> backupFolder;
    model::BackupClock clock;
    model::BackupRetention retention;
    // How long the synchronisation after connecting may take.
    std::chrono::milliseconds synchronisationLimit { std::chrono::seconds(120) };
};

// One processor's own session for a fleet job or look: its own host bridge and device stack,
// connected once to the one unit its address names (no reconnection loop) and synchronised.
// Its owner awaits close() before it goes. UI thread only.
class FleetSession
{
public:
    FleetSession(FleetAddress address, const FleetSessionOptions &options);
    ~FleetSession();
    FleetSession(const FleetSession &) = delete;
    FleetSession &operator=(const FleetSession &) = delete;

    // Connects and waits for the synchronisation; the error text otherwise ("ADDR:PORT: timed
    // out: the processor did not answer in time", "no io found", "synchronisation failed").
    [[nodiscard]] QCoro::Task<Result<void>> open();
    // Closes the link, waits for the exchange on it to end, then closes the bridge.
    [[nodiscard]] QCoro::Task<> close();

    [[nodiscard]] const FleetAddress &address() const { return m_address; }
    DeviceStack &stack() { return *m_stack; }
    DeviceService &service() { return m_stack->service(); }
    RequestEngine &engine() { return m_stack->engine(); }

    // Saves both families of what the processor holds into the backup folder under the unit's
    // key and the action; the backup's path, or why none could be made.
    [[nodiscard]] QCoro::Task<Result<QString>> backUp(QString action);

    // The unit as this session found it (reached, build, mode, family, lock, health).
    [[nodiscard]] FleetUnit describe() const;

    // The unit's own bridge (the firmware update talks to the update unit through it).
    host::HostBridge &bridge() { return *m_bridge; }

private:
    FleetAddress m_address;
    std::unique_ptr<host::HostBridge> m_bridge;
    std::unique_ptr<DeviceStack> m_stack;
    std::unique_ptr<LinkHealth> m_health;
    std::chrono::milliseconds m_synchronisationLimit;
    bool m_opened = false;
    QString m_openError;
};

} // namespace device
