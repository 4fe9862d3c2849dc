#include "cli/devicelink.h"

#include "cli/errortext.h"
#include "device/io/deviceio.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"

namespace cli {

DeviceLink::DeviceLink(const GlobalOptions &options, bool firmwareUnit)
{
    host::HostEnvironment environment;
    // Standard output carries the subcommand's result; the host's own lines go to standard
    // error, rendered as the tool renders errors. Closing the link ends every run: saying so
    // ("net close") tells the user nothing, and neither does a poll that found nothing.
    const QString drainTimeout = QStringLiteral("recv error: timeout is ")
        + QString::number(device::kPollTimeoutMs) + QLatin1Char(' ');
    environment.console = [print = host::standardError(), drainTimeout](const QString &line) {
        if (line != QLatin1String("net close") && !line.startsWith(drainTimeout))
            print(readableError(line));
    };
    if (options.simulator) {
        const sim::SimulatorBackend built
            = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone);
        m_simulator = built.processor;
        sim::SimKnobs knobs;
        knobs.firmwareModePresent = firmwareUnit;
        m_simulator->setKnobs(knobs);
        environment.usbBackend = built.backend;
    }
    m_bridge = std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
}

DeviceLink::DeviceLink(std::shared_ptr<sim::SimProcessor> processor)
    : m_simulator(std::move(processor))
{
    host::HostEnvironment environment;
    environment.console = host::standardError();
    environment.usbBackend
        = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, m_simulator).backend;
    m_bridge = std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
}

} // namespace cli
