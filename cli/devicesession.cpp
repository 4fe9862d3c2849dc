#include "cli/devicesession.h"

#include "device/io/netdeviceio.h"

namespace cli {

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

QCoro::Task<device::Result<void>> DeviceSession::open()
{
    device::DeviceStack &stack = *m_stack;
    co_await stack.service().initialize();
    // Noted before connecting: the synchronisation starts, and may end, within the connect.
    const int synchronisedBefore = stack.synchronisations();
    device::Result<void> connected;
    if (!m_options.netEndpoint.isEmpty()) {
        const qsizetype colon = m_options.netEndpoint.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const uint port = colon > 0 ? m_options.netEndpoint.mid(colon + 1).toUInt(&portOk) : 0;
        if (!portOk || port == 0 || port > 65535)
            co_return device::Result<void>::fail(QStringLiteral("--net needs ADDR:PORT"));
        auto io = std::make_shared<device::NetDeviceIo>(
            &m_link.bridge(), &stack.logger(), m_options.netEndpoint.left(colon), quint16(port));
        connected = co_await stack.connection().connectTo(io);
    } else {
        device::ConnectOptions options;
        options.type = m_options.discover ? QStringLiteral("net") : QStringLiteral("hid");
        connected = co_await stack.connection().connect(options);
    }
    if (!connected)
        co_return connected;
    co_return co_await stack.synchronised(synchronisedBefore);
}

} // namespace cli
