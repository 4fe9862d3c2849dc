#pragma once

#include "host/usb/usbbackend.h"
#include "sim/simprocessor.h"
#include "sim/simusbbackend.h"

#include <memory>

namespace sim {

// The attached USB devices followed by the simulated processor, so that discovery, which takes
// the first device that identifies as the processor, uses real hardware when it is there and
// the simulator otherwise. Host thread, like every backend.
class WithSimulatorBackend : public host::UsbBackend
{
public:
    WithSimulatorBackend(
        std::shared_ptr<host::UsbBackend> real, std::shared_ptr<host::UsbBackend> simulated);

    // A failing real listing (no USB access at all) still lists the simulator.
    int deviceList(std::vector<std::shared_ptr<host::UsbDevice>> &devices) override;

private:
    std::shared_ptr<host::UsbBackend> m_real;
    std::shared_ptr<host::UsbBackend> m_simulated;
};

enum class SimulatorPlacement {
    Alone, // only the simulated processor is listed
    AfterRealDevices, // libusb's devices first, the simulated processor last
};

// A simulated processor behind the host's USB seam, as the program, the tool, the tests and
// the benchmarks all build it.
struct SimulatorBackend
{
    std::shared_ptr<SimProcessor> processor;
    std::shared_ptr<SimUsbBackend> simulated; // its packet counter
    std::shared_ptr<host::UsbBackend> backend; // what the host commands are given
};

// processor null: one in its default state.
SimulatorBackend makeSimulatorBackend(
    SimulatorPlacement placement, std::shared_ptr<SimProcessor> processor = nullptr);

} // namespace sim
