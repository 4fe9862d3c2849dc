/*
 * Puts a simulated processor into the host's USB device list, either alone or behind libusb's
 * devices. makeSimulatorBackend() hangs one SimProcessor under a SimUsbBackend and returns both
 * next to the backend, so the caller can look at the same processor the host talks to.
 */
#include "sim/withsimulatorbackend.h"

#include "host/usb/libusbbackend.h"
#include "sim/modeldefaults.h"

namespace sim {

WithSimulatorBackend::WithSimulatorBackend(
    std::shared_ptr<host::UsbBackend> real, std::shared_ptr<host::UsbBackend> simulated)
    : m_real(std::move(real))
    , m_simulated(std::move(simulated))
{ }

int WithSimulatorBackend::deviceList(std::vector<std::shared_ptr<host::UsbDevice>> &devices)
{
    devices.clear();
    // Entries from a listing that failed half way are thrown out; its error code is dropped too,
    // as the returned result is the simulator's.
    if (m_real && m_real->deviceList(devices) != host::usbcode::kSuccess)
        devices.clear();
    std::vector<std::shared_ptr<host::UsbDevice>> simulated;
    const int result = m_simulated->deviceList(simulated);
    devices.insert(devices.end(), simulated.begin(), simulated.end());
    return result;
}

} // namespace sim

namespace sim {

SimulatorBackend makeSimulatorBackend(
    SimulatorPlacement placement, std::shared_ptr<SimProcessor> processor)
{
    SimulatorBackend built;
    built.processor = processor
        ? std::move(processor)
        : std::make_shared<SimProcessor>(defaultProcessorState(), modelFieldMap());
    built.simulated = std::make_shared<SimUsbBackend>(built.processor);
    if (placement == SimulatorPlacement::Alone)
        built.backend = built.simulated;
    else
        built.backend = std::make_shared<WithSimulatorBackend>(
            std::make_shared<host::LibusbBackend>(), built.simulated);
    return built;
}

} // namespace sim
