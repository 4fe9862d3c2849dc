#include "cli/devicelink.h"

#include "host/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/simusbbackend.h"

namespace cli {

DeviceLink::DeviceLink(const GlobalOptions &options, bool firmwareUnit)
{
    host::HostEnvironment environment;
    // Standard output carries the subcommand's result, and the host's own lines ("net close"
    // at the end of every run) tell a user of the tool nothing its errors do not.
    environment.console = [](const QString &) {};
    if (options.simulator) {
        m_simulator = std::make_shared<sim::SimProcessor>(
            sim::defaultProcessorState(), sim::modelFieldMap());
        sim::SimKnobs knobs;
        knobs.firmwareModePresent = firmwareUnit;
        m_simulator->setKnobs(knobs);
        environment.usbBackend = std::make_shared<sim::SimUsbBackend>(m_simulator);
    }
    m_bridge = std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
}

} // namespace cli
