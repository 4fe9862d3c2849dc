#pragma once

#include "device/fleet/fleetsession.h"
#include "device/fleet/fleetunit.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <vector>

namespace device {

// Where the directory looks for processors.
struct FleetSearch
{
    // The USB unit the host opens, when one is attached.
    bool usb = true;
    // Every network unit that answers the multicast discovery within its wait.
    bool discover = false;
    // Network units at these "ADDR:PORT" addresses.
    QStringList addresses;
    // The built-in simulated processor (the tool's --simulator).
    bool simulator = false;
};

// Finds the fleet's processors — the USB unit, the network units that answer the discovery,
// the addresses given — each once (by its key), and looks at each: connects, synchronises and
// reads its build, running mode, family, lock and link health, at most `jobs` at once. A unit
// that cannot be reached stays in the list with the reason. UI thread only.
class FleetDirectory : public QObject
{
    Q_OBJECT

public:
    FleetDirectory(FleetSessionOptions options, FleetSearch search, QObject *parent = nullptr);

    void setSearch(FleetSearch search) { m_search = std::move(search); }
    [[nodiscard]] const FleetSearch &search() const { return m_search; }
    void setJobs(int jobs) { m_jobs = jobs; }

    // The addresses the search finds, each once, without looking at the units: the given
    // addresses in their order (duplicates dropped), then those the discovery found, then USB.
    [[nodiscard]] QCoro::Task<std::vector<FleetAddress>> find();
    // Finds the units again and looks at every one; unitsChanged() once the list is whole.
    // A refresh asked for while one runs waits for it and returns its list.
    [[nodiscard]] QCoro::Task<std::vector<FleetUnit>> refresh();
    [[nodiscard]] const std::vector<FleetUnit> &units() const { return m_units; }
    // Names the unit with this key ("Room 12"); the name stays with it across refreshes. False
    // when no unit has the key.
    bool setName(const QString &key, QString name);

Q_SIGNALS:
    void unitsChanged();
    // One unit looked at, as refresh() goes.
    void unitSeen(const device::FleetUnit &unit);

private:
    FleetSessionOptions m_options;
    FleetSearch m_search;
    int m_jobs = 4;
    std::vector<FleetUnit> m_units;
    bool m_refreshing = false;
};

// The key of each address, each address once, in first-seen order.
[[nodiscard]] std::vector<FleetAddress> uniqueAddresses(std::vector<FleetAddress> addresses);

} // namespace device
