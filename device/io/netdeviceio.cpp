/*
 * Carries link reports over the host's network socket by turning each operation into one bridge
 * call and awaiting its reply. Only connect and disconnect change the connected flag; read and
 * write do not test it and call the host as long as the bridge exists. A failed read keeps the
 * host's error text unchanged, because isReadTimeout parses that text to tell silence from a real
 * failure.
 */
#include "device/io/netdeviceio.h"

#include "device/io/applogger.h"
#include "device/io/hostbytes.h"
#include "host/bridge/hostbridge.h"

#ifndef Q_OS_WIN
#include <cerrno>
#endif

namespace device {

namespace {
QString noSocket()
{
    return QStringLiteral("NoSocket");
}
// System codes of a receive that waited its time-out out.
bool isTimeoutCode(int code)
{
#ifdef Q_OS_WIN
    constexpr int kWsaWouldBlock = 10035;
    constexpr int kWsaTimedOut = 10060;
    return code == kWsaWouldBlock || code == kWsaTimedOut;
#else
    return code == EAGAIN || code == EWOULDBLOCK || code == ETIMEDOUT;
#endif
}

} // namespace

NetDeviceIo::NetDeviceIo(host::HostBridge *bridge, AppLogger *logger, QString addr, quint16 port)
    : m_bridge(bridge)
    , m_logger(logger)
    , m_addr(std::move(addr))
    , m_port(port)
{ }

QCoro::Task<bool> NetDeviceIo::connect()
{
    if (m_logger)
        m_logger->debug(
            QLatin1String("connecting to ") + m_addr + QLatin1Char(':') + QString::number(m_port));
    if (!m_bridge)
        co_return false;
    host::Json args = host::Json::object();
    args["addr"] = m_addr.toStdString();
    args["port"] = m_port;
    const host::HostReply reply = co_await m_bridge->call(QStringLiteral("net_new"), args);
    // Only a reply holding the boolean true counts as connected. The type is tested before get, so
    // a reply of another JSON type gives false.
    m_connected = reply.isOk() && reply.value().is_boolean() && reply.value().get<bool>();
    co_return m_connected;
}

QCoro::Task<> NetDeviceIo::disconnect()
{
    // Cleared before the await, so isConnected is already false while net_close is still running.
    m_connected = false;
    if (m_bridge)
        (void)co_await m_bridge->call(QStringLiteral("net_close"));
}

QCoro::Task<Result<QByteArray>> NetDeviceIo::read(int timeoutMs)
{
    if (!m_bridge)
        co_return Result<QByteArray>::fail(noSocket());
    host::Json args = host::Json::object();
    args["timeout"] = timeoutMs;
    const host::HostReply reply = co_await m_bridge->call(QStringLiteral("net_read"), args);
    if (!reply.isOk())
        co_return Result<QByteArray>::fail(reply.error());
    // A successful reply that is not a byte array is read as empty, the same as nothing having
    // arrived.
    co_return Result<QByteArray>::ok(bytesFromJson(reply.value()).value_or(QByteArray()));
}

bool NetDeviceIo::isReadTimeout(const QString &readError) const
{
    static const QLatin1String kPrefix("Other(\"");
    static const QLatin1String kCodeStart(" (os error ");
    static const QLatin1String kEnd(")\")");
    if (!readError.startsWith(kPrefix) || !readError.endsWith(kEnd))
        return false;
    // The last marker is taken, since the system's message before it may contain the same words.
    const qsizetype start = readError.lastIndexOf(kCodeStart);
    if (start < 0)
        return false;
    const qsizetype digits = start + kCodeStart.size();
    bool ok = false;
    // Takes what lies between the marker and the closing characters: on Linux, Other("timed out
    // (os error 110)") gives 110, which is ETIMEDOUT. Text that is no number clears ok and so is
    // no time-out.
    const int code = readError.mid(digits, readError.size() - kEnd.size() - digits).toInt(&ok);
    return ok && isTimeoutCode(code);
}

QCoro::Task<Result<void>> NetDeviceIo::write(QByteArray report, int timeoutMs)
{
    Q_UNUSED(timeoutMs)
    if (!m_bridge)
        co_return Result<void>::fail(noSocket());
    host::Json args = host::Json::object();
    args["data"] = host::bytesToJson(report);
    const host::HostReply reply = co_await m_bridge->call(QStringLiteral("net_write"), args);
    if (!reply.isOk())
        co_return Result<void>::fail(reply.error());
    co_return Result<void>::ok();
}

} // namespace device
