#pragma once

#include "host/bridge/hostbridge.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace sessiontest {

// A host with several USB candidates and one network endpoint, for discovery: each device
// answers the Identify probe with its own text (or not at all). Runs on the host thread of a
// real HostBridge; the test thread reads its counters under the lock.
class FakeHidHost
{
public:
    struct Device
    {
        quint64 id = 0;
        quint16 vid = 0x1210;
        quint16 pid = 0x0350;
        std::optional<QByteArray> answer; // reply data to Identify; nothing: never answers
        int silentProbes = 0; // that many Identify probes go unanswered first
        // Reply data still queued from an exchange whose link closed before it was read.
        std::optional<QByteArray> leftoverReply {};
    };

    host::HostBridge::Installer installer();

    void setDevices(std::vector<Device> devices);
    // net_io_list's endpoint, or its error when nothing answered discovery.
    void setNetEndpoint(
        std::optional<QString> addr, QString error = QStringLiteral("DeviceNotFound"));
    void setNetAnswer(std::optional<QByteArray> answer);

    int listings() const;
    int netWrites() const;
    // Identify frames written per device id.
    int probesOf(quint64 id) const;
    int closesOf(quint64 id) const;
    int netCloses() const;
    // The host thread stops inside hid_close of that device until releaseClose(), so a test
    // can act while the program waits for the close.
    void holdClose(quint64 id);
    bool closeWaiting() const;
    void releaseClose();
    // Raises a host event from the host thread, in order with replies (through "test_raise").
    static host::Json eventArgs(const QString &name);

private:
    mutable std::mutex m_mutex;
    std::vector<Device> m_devices;
    std::optional<QString> m_netAddr;
    QString m_netError;
    std::optional<QByteArray> m_netAnswer;
    std::map<quint64, std::vector<QByteArray>> m_pending;
    std::vector<QByteArray> m_netPending;
    std::map<quint64, int> m_probes;
    std::map<quint64, int> m_closes;
    int m_listings = 0;
    int m_netWrites = 0;
    int m_netCloses = 0;
    std::optional<quint64> m_heldClose;
    bool m_closeWaiting = false;
    std::condition_variable m_closeReleased;
};

// A reply frame 254, L, data, checksum as one report.
QByteArray replyReport(const QByteArray &data);

} // namespace sessiontest
