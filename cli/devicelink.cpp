#include "cli/devicelink.h"

#include "cli/errortext.h"
#include "host/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/simusbbackend.h"

namespace cli {

DeviceLink::DeviceLink(const GlobalOptions &options, bool firmwareUnit)
{
    host::HostEnvironment environment;
    // Standard output carries the subcommand's result; the host's own lines go to standard
    // error, rendered as the tool renders errors. Closing the link ends every run: saying so
    // ("net close") tells the user nothing.
    environment.console = [print = host::standardError()](const QString &line) {
        if (line != QLatin1String("net close"))
            print(readableError(line));
    };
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
