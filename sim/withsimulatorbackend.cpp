#include "sim/withsimulatorbackend.h"

namespace sim {

WithSimulatorBackend::WithSimulatorBackend(
    std::shared_ptr<host::UsbBackend> real, std::shared_ptr<host::UsbBackend> simulated)
    : m_real(std::move(real))
    , m_simulated(std::move(simulated))
{ }

int WithSimulatorBackend::deviceList(std::vector<std::shared_ptr<host::UsbDevice>> &devices)
{
    devices.clear();
    if (m_real && m_real->deviceList(devices) != host::usbcode::kSuccess)
        devices.clear();
    std::vector<std::shared_ptr<host::UsbDevice>> simulated;
    const int result = m_simulated->deviceList(simulated);
    devices.insert(devices.end(), simulated.begin(), simulated.end());
    return result;
}

} // namespace sim
