/*
 * Runs one processor session for a command, from connect to close. run() builds the session,
 * blocks until the given work ends, then blocks on close() and hands back the work's status. The
 * work calls open(), which initialises the service, connects to the named endpoint or searches by
 * type, and waits for the synchronisation. The stack talks through the link's bridge, so both are
 * closed before the session goes.
 */
#include "cli/devicesession.h"

#include "cli/errortext.h"
#include "device/connection/netendpoint.h"
#include "device/io/netdeviceio.h"

namespace cli {

// Members are built in declaration order, so the link's bridge exists before the stack takes its
// raw pointer, and the stack is destroyed before the link.
DeviceSession::DeviceSession(const GlobalOptions &options)
    : m_options(options)
    , m_link(options)
    , m_stack(std::make_unique<device::DeviceStack>(&m_link.bridge()))
{ }

DeviceSession::DeviceSession(
    std::shared_ptr<sim::SimProcessor> processor, device::DeviceStackOptions stack)
    : m_link(std::move(processor))
    , m_stack(std::make_unique<device::DeviceStack>(&m_link.bridge(), std::move(stack)))
{
    m_options.simulator = true;
}

DeviceSession::~DeviceSession() = default;

int DeviceSession::run(const GlobalOptions &options, const Work &work)
{
    DeviceSession session(options);
    const int status = QCoro::waitFor(work(session));
    // Reached for a failing status too, so work that gives up early with co_return still has its
    // session closed.
    QCoro::waitFor(session.close());
    return status;
}

QCoro::Task<> DeviceSession::close()
{
    co_await m_stack->close();
    co_await m_link.bridge().close();
}

QCoro::Task<device::Result<void>> DeviceSession::open()
{
    device::DeviceStack &stack = *m_stack;
    co_await stack.service().initialize();
    // Noted before connecting: the synchronisation starts, and may end, within the connect.
    const int synchronisedBefore = stack.synchronisations();
    device::Result<void> connected;
    if (!m_options.netEndpoint.isEmpty()) {
        const std::optional<device::NetEndpoint> endpoint
            = device::NetEndpoint::parse(m_options.netEndpoint);
        if (!endpoint)
            co_return device::Result<void>::fail(QStringLiteral("--net needs ADDR:PORT"));
        auto io = std::make_shared<device::NetDeviceIo>(
            &m_link.bridge(), &stack.logger(), endpoint->address, endpoint->port);
        connected = co_await stack.connection().connectTo(io);
        // The one endpoint named was asked and stayed silent; the search's own words ("no io
        // found") would say nothing was there to ask.
        if (!connected && connected.error() == QLatin1String("no io found")
            && readableError(stack.connection().lastProbeError())
                   .startsWith(QLatin1String("timed out"))) {
            co_return device::Result<void>::fail(m_options.netEndpoint
                + QStringLiteral(": timed out: the processor did not answer in time"));
        }
    } else {
        device::ConnectOptions options;
        // With no endpoint named, the type steers the search: net when discovery was asked for,
        // hid otherwise.
        options.type = m_options.discover ? QStringLiteral("net") : QStringLiteral("hid");
        connected = co_await stack.connection().connect(options);
    }
    if (!connected)
        co_return connected;
    co_return co_await stack.synchronised(synchronisedBefore);
}

} // namespace cli
