#include "tests/support/fakehidhost.h"

#include "device/protocol/bytecodec.h"
#include "host/ioerror.h"

using namespace host;

namespace sessiontest {

// Wraps data as one unpadded report: 2 bytes of data give a 5-byte frame and 7 bytes in all. The
// frame length is a single byte, so data may be at most 252 bytes long.
QByteArray replyReport(const QByteArray &data)
{
    QByteArray frame;
    frame.append(char(254));
    frame.append(char(data.size() + 3));
    frame.append(data);
    frame.append(char(device::frameChecksum(frame)));
    return QByteArray(1, char(1)) + char(frame.size()) + frame;
}

// Replaces the list only: call counts and queued replies are kept by id and stay, the replies
// until the next hid_io_list.
void FakeHidHost::setDevices(std::vector<Device> devices)
{
    const std::lock_guard lock(m_mutex);
    m_devices = std::move(devices);
}

void FakeHidHost::setNetEndpoint(std::optional<QString> addr, QString error)
{
    const std::lock_guard lock(m_mutex);
    m_netAddr = std::move(addr);
    m_netError = std::move(error);
}

void FakeHidHost::setNetAnswer(std::optional<QByteArray> answer)
{
    const std::lock_guard lock(m_mutex);
    m_netAnswer = std::move(answer);
}

// Counts hid_io_list and net_io_list together.
int FakeHidHost::listings() const
{
    const std::lock_guard lock(m_mutex);
    return m_listings;
}

int FakeHidHost::netWrites() const
{
    const std::lock_guard lock(m_mutex);
    return m_netWrites;
}

int FakeHidHost::probesOf(quint64 id) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_probes.find(id);
    return it == m_probes.end() ? 0 : it->second;
}

// Has to be set before the close is issued. One id can be held at a time; a second call replaces
// the first.
void FakeHidHost::holdClose(quint64 id)
{
    const std::lock_guard lock(m_mutex);
    m_heldClose = id;
}

bool FakeHidHost::closeWaiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_closeWaiting;
}

void FakeHidHost::releaseClose()
{
    {
        const std::lock_guard lock(m_mutex);
        // Clearing the id under the lock keeps a close from missing the release; notifying after
        // the unlock lets the waiter take the mutex at once.
        m_heldClose.reset();
    }
    m_closeReleased.notify_all();
}

int FakeHidHost::closesOf(quint64 id) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_closes.find(id);
    return it == m_closes.end() ? 0 : it->second;
}

int FakeHidHost::netCloses() const
{
    const std::lock_guard lock(m_mutex);
    return m_netCloses;
}

Json FakeHidHost::eventArgs(const QString &name)
{
    Json args = Json::object();
    args["msg"] = name.toStdString();
    return args;
}

HostBridge::Installer FakeHidHost::installer()
{
    return [this](CommandTable &table, const EventSink &sink) {
        table.add(QStringLiteral("hid_io_list"), {}, [this](const CommandArgs &) {
            const std::lock_guard lock(m_mutex);
            ++m_listings;
            m_pending.clear();
            Json list = Json::array();
            for (const Device &d : m_devices) {
                if (d.leftoverReply)
                    m_pending[d.id].push_back(replyReport(*d.leftoverReply));
                list.push_back({ { "id", d.id }, { "vid", d.vid }, { "pid", d.pid } });
            }
            return HostReply::ok(list);
        });
        table.add(QStringLiteral("hid_write"), { ArgKind::Id, ArgKind::Data },
            [this](const CommandArgs &a) {
                const std::lock_guard lock(m_mutex);
                for (const Device &d : m_devices) {
                    if (d.id != a.id)
                        continue;
                    // Identify: 254, 250, …
                    if (a.data.size() > 3 && quint8(a.data.at(3)) == 250) {
                        ++m_probes[d.id];
                        if (d.answer && m_probes[d.id] > d.silentProbes)
                            m_pending[d.id].push_back(replyReport(*d.answer));
                    }
                    return HostReply::ok(nullptr);
                }
                return HostReply::fail(IoError::deviceNotFound().render());
            });
        table.add(QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout },
            [this](const CommandArgs &a) {
                const std::lock_guard lock(m_mutex);
                std::vector<QByteArray> &queue = m_pending[a.id];
                if (queue.empty())
                    return HostReply::ok(Json::array());
                const QByteArray report = queue.front();
                queue.erase(queue.begin());
                return HostReply::ok(bytesToJson(report));
            });
        table.add(QStringLiteral("hid_close"), { ArgKind::Id }, [this](const CommandArgs &a) {
            std::unique_lock lock(m_mutex);
            ++m_closes[a.id];
            if (m_heldClose == a.id) {
                m_closeWaiting = true;
                m_closeReleased.wait(lock, [this] { return !m_heldClose; });
                m_closeWaiting = false;
            }
            return HostReply::ok(nullptr);
        });
        table.add(QStringLiteral("net_io_list"), {}, [this](const CommandArgs &) {
            const std::lock_guard lock(m_mutex);
            ++m_listings;
            if (!m_netAddr)
                return HostReply::fail(m_netError);
            return HostReply::ok(Json { { "addr", m_netAddr->toStdString() }, { "port", 4210 } });
        });
        table.add(QStringLiteral("net_new"), { ArgKind::Addr, ArgKind::Port },
            [](const CommandArgs &) { return HostReply::ok(true); });
        table.add(QStringLiteral("net_write"), { ArgKind::Data }, [this](const CommandArgs &) {
            const std::lock_guard lock(m_mutex);
            ++m_netWrites;
            if (m_netAnswer)
                m_netPending.push_back(replyReport(*m_netAnswer));
            return HostReply::ok(nullptr);
        });
        table.add(QStringLiteral("net_read"), { ArgKind::Timeout }, [this](const CommandArgs &) {
            const std::lock_guard lock(m_mutex);
            if (m_netPending.empty())
                return HostReply::ok(Json::array());
            const QByteArray report = m_netPending.front();
            m_netPending.erase(m_netPending.begin());
            return HostReply::ok(bytesToJson(report));
        });
        table.add(QStringLiteral("net_close"), {}, [this](const CommandArgs &) {
            const std::lock_guard lock(m_mutex);
            ++m_netCloses;
            return HostReply::ok(nullptr);
        });
        table.add(QStringLiteral("app_log"), { ArgKind::Msg },
            [](const CommandArgs &) { return HostReply::ok(nullptr); });
        table.add(QStringLiteral("test_raise"), { ArgKind::Msg }, [sink](const CommandArgs &a) {
            sink(a.msg);
            return HostReply::ok(nullptr);
        });
    };
}

} // namespace sessiontest
