#pragma once

#include "cli/devicelink.h"
#include "device/stack/devicestack.h"

#include <QCoroTask>

#include <memory>

namespace cli {

// One processor session of an mz350ctl run: the link of the global options and the device
// stack over it, connected once (no reconnection loop) and synchronised before a subcommand
// works on it. The stack goes before the link, closing the processor's link first.
class DeviceSession
{
public:
    explicit DeviceSession(const GlobalOptions &options);
    // Over a simulated processor the caller holds (tests); options say how to reach it.
    DeviceSession(std::shared_ptr<sim::SimProcessor> processor, device::DeviceStackOptions stack);
    ~DeviceSession();

    // Connects as the options say and waits for the synchronisation; the error text otherwise.
    [[nodiscard]] QCoro::Task<device::Result<void>> open();

    device::DeviceService &service() { return m_stack->service(); }
    device::RequestEngine &engine() { return m_stack->engine(); }
    DeviceLink &link() { return m_link; }

private:
    GlobalOptions m_options;
    DeviceLink m_link;
    std::unique_ptr<device::DeviceStack> m_stack;
};

} // namespace cli
