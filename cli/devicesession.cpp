#include "cli/devicesession.h"

#include "device/io/netdeviceio.h"

#include <QCoroTimer>

namespace cli {

namespace {

constexpr auto kSyncLimit = std::chrono::seconds(120);

} // namespace

DeviceSession::DeviceSession(const GlobalOptions &options)
    : m_options(options)
    , m_link(options)
    , m_logger(&m_link.bridge())
    , m_connection(&m_link.bridge(), &m_engine, &m_logger)
    , m_service(&m_link.bridge(), &m_engine, &m_connection, &m_files)
{
    QObject::connect(&m_service, &device::DeviceService::synchoronizeState, &m_service,
        [this](const QString &state) {
            m_lastSyncState = state;
            if (state == QLatin1String("fail"))
                m_syncFailed = true;
        });
}

DeviceSession::~DeviceSession()
{
    // Close the link before the bridge goes, so no host call is left waiting.
    QCoro::waitFor(m_connection.disconnect());
}

QCoro::Task<device::Result<void>> DeviceSession::open()
{
    co_await m_service.initialize();
    device::Result<void> connected;
    if (!m_options.netEndpoint.isEmpty()) {
        const qsizetype colon = m_options.netEndpoint.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const uint port = colon > 0 ? m_options.netEndpoint.mid(colon + 1).toUInt(&portOk) : 0;
        if (!portOk || port == 0 || port > 65535)
            co_return device::Result<void>::fail(QStringLiteral("--net needs ADDR:PORT"));
        auto io = std::make_shared<device::NetDeviceIo>(
            &m_link.bridge(), &m_logger, m_options.netEndpoint.left(colon), quint16(port));
        connected = co_await m_connection.connectTo(io);
    } else {
        device::ConnectOptions options;
        options.type = m_options.discover ? QStringLiteral("net") : QStringLiteral("hid");
        connected = co_await m_connection.connect(options);
    }
    if (!connected)
        co_return connected;
    // The service synchronises on its own once the link is up; wait for its end. Polled: the
    // states follow each other within one call, faster than a signal awaiter re-arms.
    const auto deadline = std::chrono::steady_clock::now() + kSyncLimit;
    while (m_lastSyncState != QLatin1String("complete")) {
        if (std::chrono::steady_clock::now() > deadline)
            co_return device::Result<void>::fail(QStringLiteral("synchronisation did not end"));
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    if (m_syncFailed)
        co_return device::Result<void>::fail(QStringLiteral("synchronisation failed"));
    co_return device::Result<void>::ok();
}

} // namespace cli
