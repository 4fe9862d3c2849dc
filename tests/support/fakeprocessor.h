#pragma once

#include "host/bridge/hostbridge.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace devicetest {

// A processor behind hid_write / hid_read, living on the host thread of a real HostBridge.
// It reassembles each request frame from the reports it is sent, asks the test's responder
// what to answer, and hands the answer out report by report on hid_read. Thread-safe: the
// test thread reads its journal while the host thread writes it.
class FakeProcessor
{
public:
    // One read's worth: a report, or nothing (a read that timed out, returned at once).
    using ReadItem = std::optional<QByteArray>;
    // Called with each complete request frame (as sent, both checksums included); returns
    // what the following reads yield.
    using Responder = std::function<std::vector<ReadItem>(const QByteArray &frame)>;

    static constexpr quint64 kDeviceId = 7;

    explicit FakeProcessor(Responder responder = {});

    // Installs hid_write, hid_read, hid_close and app_log.
    host::HostBridge::Installer installer();

    void setResponder(Responder responder);
    // hid_write fails with this text until cleared.
    void setWriteError(std::optional<QString> error);

    // Everything written, report by report.
    std::vector<QByteArray> reports() const;
    // Complete request frames in the order written (keep-alives excluded).
    std::vector<QByteArray> frames() const;
    int keepAliveCount() const;
    int readCount() const;
    int hostCallCount() const;
    std::vector<QString> logLines() const;
    // A request frame arrived while the reply to the previous one was still unread.
    bool sawInterleaving() const;
    // Timestamps (ms since construction) of keep-alive reports.
    std::vector<qint64> keepAliveTimes() const;
    // Keep-alive (K) and request (R, by command code) order, e.g. "K R9 R0".
    QString trafficLog() const;

    // A reply frame 254, L, data, checksum, cut into reports of at most 60 data bytes.
    static std::vector<ReadItem> replyReports(const QByteArray &data);
    static QByteArray replyFrame(const QByteArray &data);

private:
    void onReport(const QByteArray &report);

    mutable std::mutex m_mutex;
    std::condition_variable m_readable;
    Responder m_responder;
    std::optional<QString> m_writeError;
    std::vector<QByteArray> m_reports;
    std::vector<QByteArray> m_frames;
    std::vector<qint64> m_keepAlives;
    QByteArray m_partial;
    std::deque<ReadItem> m_pending;
    std::vector<QString> m_logLines;
    QString m_traffic;
    int m_reads = 0;
    int m_calls = 0;
    bool m_interleaved = false;
    qint64 m_start = 0;
};

QByteArray bytes(std::initializer_list<int> values);

} // namespace devicetest
