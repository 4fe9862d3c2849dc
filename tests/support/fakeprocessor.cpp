/*
 * Plays the device side of the bridge's commands: a written report is gathered into a request
 * frame, the responder turns that frame into queued replies, and reads take the replies from the
 * front of the queue. One mutex guards the queue, the journal and the settings, and a condition
 * variable wakes a waiting read when replies arrive. The journal accessors return copies made
 * under that mutex, so a test can keep them while traffic goes on.
 */
#include "tests/support/fakeprocessor.h"

#include "device/protocol/bytecodec.h"
#include "host/ioerror.h"

#include <QDateTime>

#include <chrono>

using namespace host;

namespace devicetest {

// Takes ints so that values up to 255 can be written plainly; 254 keeps its bit pattern when
// narrowed to char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

FakeProcessor::FakeProcessor(Responder responder)
    : m_responder(std::move(responder))
    , m_start(QDateTime::currentMSecsSinceEpoch())
{ }

// Applies to frames completed from now on; a responder already running continues on its own copy.
void FakeProcessor::setResponder(Responder responder)
{
    const std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void FakeProcessor::setWriteError(std::optional<QString> error)
{
    const std::lock_guard lock(m_mutex);
    m_writeError = std::move(error);
}

// The handlers capture this object, so it must outlive every call made through the table.
HostBridge::Installer FakeProcessor::installer()
{
    return [this](CommandTable &table, const EventSink &) {
        table.add(QStringLiteral("hid_write"), { ArgKind::Id, ArgKind::Data },
            [this](const CommandArgs &a) {
                {
                    // The inner block releases the lock before onReport, which takes the same
                    // non-recursive mutex and would otherwise deadlock. A refused write counts as
                    // a call but leaves no report.
                    const std::lock_guard lock(m_mutex);
                    ++m_calls;
                    if (a.id != kDeviceId)
                        return HostReply::fail(IoError::deviceNotFound().render());
                    if (m_writeError)
                        return HostReply::fail(IoError::other(*m_writeError).render());
                }
                onReport(a.data);
                return HostReply::ok(nullptr);
            });
        table.add(QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout },
            [this](const CommandArgs &a) {
                std::unique_lock lock(m_mutex);
                ++m_calls;
                ++m_reads;
                if (a.id != kDeviceId)
                    return HostReply::fail(IoError::deviceNotFound().render());
                // Replies are queued when the request is written, so a short wait is
                // enough; an empty queue is a time-out.
                m_readable.wait_for(lock, std::chrono::milliseconds(std::min(a.timeout, 50)),
                    [this] { return !m_pending.empty(); });
                if (m_pending.empty())
                    return HostReply::ok(Json::array());
                const ReadItem item = m_pending.front();
                m_pending.pop_front();
                // An empty item uses up its place in the queue yet reads like a time-out, so a
                // test can script a silent read between two reports.
                return HostReply::ok(item ? bytesToJson(*item) : Json::array());
            });
        table.add(QStringLiteral("hid_close"), { ArgKind::Id }, [this](const CommandArgs &) {
            const std::lock_guard lock(m_mutex);
            ++m_calls;
            return HostReply::ok(nullptr);
        });
        table.add(QStringLiteral("app_log"), { ArgKind::Msg }, [this](const CommandArgs &a) {
            const std::lock_guard lock(m_mutex);
            // Leaves m_calls alone, so hostCallCount covers only the hid commands.
            m_logLines.push_back(a.msg);
            return HostReply::ok(nullptr);
        });
    };
}

void FakeProcessor::onReport(const QByteArray &report)
{
    std::unique_lock lock(m_mutex);
    m_reports.push_back(report);
    const QByteArray data = report.mid(2);
    // A lone 255 is a keep-alive only between frames; once a frame has begun, the same byte is
    // part of its data.
    if (m_partial.isEmpty() && data == QByteArray(1, char(255))) {
        m_keepAlives.push_back(QDateTime::currentMSecsSinceEpoch() - m_start);
        m_traffic += QStringLiteral(" K");
        return;
    }
    m_partial += data;
    if (m_partial.size() < 6)
        return;
    const auto code = quint8(m_partial.at(1));
    // Passwords and identify carry one checksum byte beyond their length byte.
    const int expected = quint8(m_partial.at(5)) + ((code == 8 || code == 250) ? 1 : 0);
    if (m_partial.size() < expected)
        return;
    const QByteArray frame = m_partial;
    m_partial.clear();
    // Checked before this frame's own answer is queued, so only leftovers of earlier replies
    // count; the flag is never reset.
    if (!m_pending.empty())
        m_interleaved = true;
    m_frames.push_back(frame);
    m_traffic += QStringLiteral(" R") + QString::number(code);
    const Responder responder = m_responder;
    // The responder runs unlocked so that it may call this object's accessors or setResponder.
    lock.unlock();
    const std::vector<ReadItem> answer = responder ? responder(frame) : std::vector<ReadItem> {};
    lock.lock();
    m_pending.insert(m_pending.end(), answer.begin(), answer.end());
    m_readable.notify_all();
}

std::vector<QByteArray> FakeProcessor::reports() const
{
    const std::lock_guard lock(m_mutex);
    return m_reports;
}

std::vector<QByteArray> FakeProcessor::frames() const
{
    const std::lock_guard lock(m_mutex);
    return m_frames;
}

int FakeProcessor::keepAliveCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_keepAlives.size());
}

std::vector<qint64> FakeProcessor::keepAliveTimes() const
{
    const std::lock_guard lock(m_mutex);
    return m_keepAlives;
}

int FakeProcessor::readCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_reads;
}

int FakeProcessor::hostCallCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<QString> FakeProcessor::logLines() const
{
    const std::lock_guard lock(m_mutex);
    return m_logLines;
}

bool FakeProcessor::sawInterleaving() const
{
    const std::lock_guard lock(m_mutex);
    return m_interleaved;
}

QString FakeProcessor::trafficLog() const
{
    const std::lock_guard lock(m_mutex);
    return m_traffic.trimmed();
}

QByteArray FakeProcessor::replyFrame(const QByteArray &data)
{
    QByteArray frame;
    frame.append(char(254));
    // L counts the whole frame: two data bytes give 5, for 254, L, the data and the checksum.
    frame.append(char(data.size() + 3));
    frame.append(data);
    frame.append(char(device::frameChecksum(frame)));
    return frame;
}

std::vector<FakeProcessor::ReadItem> FakeProcessor::replyReports(const QByteArray &data)
{
    const QByteArray frame = replyFrame(data);
    std::vector<ReadItem> reports;
    // 70 data bytes make a 73-byte frame, sent as pieces of 60 and 13, each behind a 1 and its own
    // size.
    for (qsizetype at = 0; at < frame.size(); at += 60) {
        const QByteArray piece = frame.mid(at, 60);
        reports.push_back(QByteArray(1, char(1)) + char(piece.size()) + piece);
    }
    return reports;
}

} // namespace devicetest
