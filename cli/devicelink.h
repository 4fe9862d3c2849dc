#pragma once

#include "cli/subcommand.h"
#include "host/bridge/hostbridge.h"
#include "sim/simprocessor.h"

#include <memory>

namespace cli {

// The host side of one mz350ctl run that talks to a processor: the command bridge over real USB,
// or over the built-in simulated processor with --simulator. The UDP transport needs nothing
// extra here: --net and --discover only change how the link is opened.
class DeviceLink
{
public:
    // With firmwareUnit the simulated processor also presents its firmware-update unit.
    explicit DeviceLink(const GlobalOptions &options, bool firmwareUnit = false);
    // Over a given simulated processor, whose knobs the caller sets (tests).
    explicit DeviceLink(std::shared_ptr<sim::SimProcessor> processor);

    host::HostBridge &bridge() { return *m_bridge; }
    // The simulated processor, or null on real hardware.
    sim::SimProcessor *simulator() { return m_simulator.get(); }

private:
    std::shared_ptr<sim::SimProcessor> m_simulator;
    std::unique_ptr<host::HostBridge> m_bridge;
};

} // namespace cli
