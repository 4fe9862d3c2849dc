#pragma once

#include "model/params/treejson.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace device {

// How the fleet reaches one processor: the USB unit the host opens, a network unit at an
// address, or the built-in simulated processor (the tool's --simulator, tests).
struct FleetAddress
{
    enum class Kind { Usb, Network, BuiltInSimulator };

    Kind kind = Kind::Network;
    // "ADDR:PORT" of a network unit; empty otherwise.
    QString endpoint;

    // The unit's key, once per processor in a fleet: the network unit's "ADDR:PORT", "usb" for
    // the USB unit (the host reads no USB string descriptors, so it knows no serial), and
    // "simulator" for the built-in one.
    [[nodiscard]] QString key() const;

    static FleetAddress network(QString endpoint) { return { Kind::Network, std::move(endpoint) }; }
    static FleetAddress usb() { return { Kind::Usb, {} }; }
    static FleetAddress simulator() { return { Kind::BuiltInSimulator, {} }; }

    friend bool operator==(const FleetAddress &, const FleetAddress &) = default;
};

// The link's health of one unit as its last session left it: when the last exchange ended and
// what the engine counted over that session.
struct FleetLinkHealth
{
    std::optional<QDateTime> lastExchange;
    int resends = 0;
    int late = 0;
    int lost = 0;
};

// One processor of the fleet and what the last look at it found. Until a look reached it, only
// the address is known and `reached` is false; a look that failed says why in `error`.
struct FleetUnit
{
    FleetAddress address;
    bool reached = false;
    QString error;
    // The name given to the unit; empty when it has none (the processor reports no name).
    QString name;
    // The processor's answer to Identify ("MZ-350 SIM 1.0"): its model and firmware build.
    QString build;
    // The running mode (0-21, see ModeOperations) and its family ("sing" or "dance"); -1 and
    // empty before a look reached it.
    int runningMode = -1;
    QString family;
    // The keyboard lock as the processor holds it (system.autoLock); nothing before a look.
    std::optional<bool> keyboardLocked;
    FleetLinkHealth health;

    // A unit at an address, not looked at yet.
    static FleetUnit at(FleetAddress address)
    {
        FleetUnit unit;
        unit.address = std::move(address);
        return unit;
    }

    [[nodiscard]] QString key() const { return address.key(); }
    // {"unit", "transport", "reached", "error"?, "name", "build", "mode", "family", "locked",
    //  "health": {"lastExchange", "resends", "late", "lost"}}
    [[nodiscard]] model::Json toJson() const;
};

} // namespace device
