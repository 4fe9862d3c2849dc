#pragma once

#include "cli/devicelink.h"
#include "device/stack/devicestack.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace cli {

// One processor session of an mz350ctl run: the link of the global options and the device
// stack over it, connected once (no reconnection loop) and synchronised before a subcommand
// works on it. Its owner awaits close() before it goes: the stack's link first, then the bridge.
// It is owned outside any coroutine (see run()): going inside one, it would go within the
// event handler that resumed that coroutine, which may be one of its own objects.
class DeviceSession
{
public:
    using Work = std::function<QCoro::Task<int>(DeviceSession &)>;

    // A subcommand's whole run: builds the session, runs work over it, closes it, and returns
    // work's exit status. work opens the session itself.
    static int run(const GlobalOptions &options, const Work &work);

    explicit DeviceSession(const GlobalOptions &options);
    // Over a simulated processor the caller holds (tests); options say how to reach it.
    DeviceSession(std::shared_ptr<sim::SimProcessor> processor, device::DeviceStackOptions stack);
    ~DeviceSession();

    // Connects as the options say and waits for the synchronisation; the error text otherwise.
    [[nodiscard]] QCoro::Task<device::Result<void>> open();
    // Closes the processor's link, waits for the exchange on it to end, then closes the bridge.
    [[nodiscard]] QCoro::Task<> close();

    device::DeviceService &service() { return m_stack->service(); }
    device::RequestEngine &engine() { return m_stack->engine(); }
    DeviceLink &link() { return m_link; }

private:
    GlobalOptions m_options;
    DeviceLink m_link;
    std::unique_ptr<device::DeviceStack> m_stack;
};

} // namespace cli
