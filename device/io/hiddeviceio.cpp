/*
 * Carries link reports to and from one USB device, naming it by its id in each host call.
 * connect() only sets a flag that read() and write() test first, so neither reaches the host
 * before connect() or after disconnect(). The two differ on failure: read() turns errors and
 * malformed replies into an empty array, while write() passes host errors on.
 */
#include "device/io/hiddeviceio.h"

#include "device/io/hostbytes.h"
#include "device/logging.h"
#include "host/bridge/hostbridge.h"

namespace device {

namespace {
QString noBridge()
{
    return QStringLiteral("Disconnected");
}
} // namespace

HidDeviceIo::HidDeviceIo(host::HostBridge *bridge, quint64 id, quint16 pid, quint16 vid)
    : m_bridge(bridge)
    , m_id(id)
    , m_pid(pid)
    , m_vid(vid)
{ }

QCoro::Task<bool> HidDeviceIo::connect()
{
    m_connected = true;
    co_return true;
}

QCoro::Task<> HidDeviceIo::disconnect()
{
    // Cleared before the close is awaited, so a read or write started meanwhile stops at its own
    // check. It stays false even when hid_close fails.
    m_connected = false;
    if (!m_bridge)
        co_return;
    host::Json args = host::Json::object();
    args["id"] = m_id;
    const host::HostReply reply = co_await m_bridge->call(QStringLiteral("hid_close"), args);
    if (!reply.isOk())
        qCDebug(lcDevice) << "hid_close failed:" << reply.error();
}

QCoro::Task<Result<QByteArray>> HidDeviceIo::read(int timeoutMs)
{
    if (!m_connected || !m_bridge)
        co_return Result<QByteArray>::ok({});
    host::Json args = host::Json::object();
    args["id"] = m_id;
    args["timeout"] = timeoutMs;
    const host::HostReply reply = co_await m_bridge->call(QStringLiteral("hid_read"), args);
    if (!reply.isOk()) {
        // A poll is recognised by its exact time-out value, so any other read that passes
        // kPollTimeoutMs goes without the warning too.
        if (timeoutMs != kPollTimeoutMs)
            qCWarning(lcDevice) << "hid_read failed:" << reply.error();
        co_return Result<QByteArray>::ok({});
    }
    const std::optional<QByteArray> bytes = bytesFromJson(reply.value());
    if (!bytes)
        qCWarning(lcDevice) << "hid_read returned no byte array";
    co_return Result<QByteArray>::ok(bytes.value_or(QByteArray()));
}

QCoro::Task<Result<void>> HidDeviceIo::write(QByteArray report, int timeoutMs)
{
    Q_UNUSED(timeoutMs)
    if (!m_connected)
        co_return Result<void>::ok();
    // A bridge lost while connected is an error here, whereas read() treats it as nothing
    // received.
    if (!m_bridge)
        co_return Result<void>::fail(noBridge());
    host::Json args = host::Json::object();
    args["id"] = m_id;
    args["data"] = host::bytesToJson(report);
    const host::HostReply reply = co_await m_bridge->call(QStringLiteral("hid_write"), args);
    if (!reply.isOk())
        co_return Result<void>::fail(reply.error());
    co_return Result<void>::ok();
}

} // namespace device
