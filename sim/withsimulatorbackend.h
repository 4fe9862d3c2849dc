#pragma once

#include "host/usb/usbbackend.h"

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

} // namespace sim
