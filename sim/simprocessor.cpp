/*
 * Turns request reports into timed reply reports and plays the update unit beside them, with one
 * mutex guarding what both share. A normal-mode report is stripped to its data and passed to
 * m_normal, whose reply frames go through queueFrame: there the knobs lose, spoil or delay them,
 * and they are cut into reports on m_out. Callers poll nextReportAt and takeReport to collect them
 * when due. Update packets bypass that queue and leave at most one waiting reply. The unplug state
 * is only recorded here; a transport has to ask for it.
 */
#include "sim/simprocessor.h"

#include "sim/wireformat.h"

namespace sim {

// m_normal is built from the members, not the parameters, which have been moved from by then; this
// relies on m_state and m_fields being declared before it.
SimProcessor::SimProcessor(ProcessorState state, FieldMap fields)
    : m_state(std::move(state))
    , m_fields(std::move(fields))
    , m_normal(m_state, m_fields)
{ }

void SimProcessor::receiveReport(const QByteArray &report)
{
    // The handler and a copy of the state are taken under the lock but used after it is released.
    // The mutex is not recursive, so a handler calling state() from inside the lock would
    // deadlock.
    std::function<void(const ProcessorState &)> notify;
    ProcessorState snapshot;
    {
        const std::lock_guard lock(m_mutex);
        if (report.size() < 3 || quint8(report.at(0)) != 1)
            return;
        // The length byte is capped by what arrived: in a 64-byte report a length of 10 takes
        // bytes 2 to 11, and a length of 200 takes the 62 bytes there are.
        const int count = qMin<int>(quint8(report.at(1)), int(report.size()) - 2);
        for (const auto &reply : m_normal.receive(report.mid(2, count)))
            queueFrame(reply.frame, reply.interim);
        if (m_normal.takeStateChanged() && m_stateChanged) {
            notify = m_stateChanged;
            snapshot = m_state;
        }
    }
    if (notify)
        notify(snapshot);
}

void SimProcessor::queueFrame(const QByteArray &frame, bool interim)
{
    QByteArray sent = frame;
    Clock::time_point readyAt = Clock::now();
    if (!interim) {
        // Lost replies count too, so dropEvery = 3 loses replies 3, 6 and 9. Interim replies
        // neither count nor suffer faults.
        ++m_replyCount;
        const bool lost = (m_knobs.dropEvery > 0 && m_replyCount % m_knobs.dropEvery == 0)
            || (m_knobs.dropPercent > 0
                && int(m_random() % 100u) < std::min(m_knobs.dropPercent, 100));
        if (lost) {
            ++m_repliesLost;
            return;
        }
        // XOR with a non-zero mask is bound to change the byte, whatever its value.
        if (m_knobs.corruptEvery > 0 && m_replyCount % m_knobs.corruptEvery == 0)
            sent[sent.size() - 1] = char(quint8(sent.back()) ^ 0x5a);
        // A late reply holds back the replies queued after it, as a busy processor does.
        if (m_knobs.lateEvery > 0 && m_replyCount % m_knobs.lateEvery == 0) {
            readyAt += std::chrono::milliseconds(m_knobs.lateMs);
            ++m_repliesSentLate;
        }
        ++m_framesAnswered;
    }
    // Keeps ready times in queue order, since takeReport looks only at the front. With 20 ms steps
    // and an empty queue, two interim replies are due at 20 and 40 ms, and the final one behind
    // them at 60 ms.
    if (interim || (!m_out.empty() && m_out.back().readyAt > readyAt)) {
        const auto previous = m_out.empty() ? readyAt : m_out.back().readyAt;
        readyAt = previous + std::chrono::milliseconds(m_knobs.saveStepMs);
    }
    for (qsizetype at = 0; at < sent.size(); at += kReportData) {
        const QByteArray piece = sent.mid(at, kReportData);
        QByteArray report;
        report.append(char(1));
        report.append(char(quint8(piece.size())));
        report.append(piece);
        m_out.push_back({ report, readyAt });
    }
}

std::optional<QByteArray> SimProcessor::takeReport()
{
    const std::lock_guard lock(m_mutex);
    if (m_out.empty() || m_out.front().readyAt > Clock::now())
        return std::nullopt;
    QByteArray report = m_out.front().report;
    m_out.pop_front();
    return report;
}

std::optional<SimProcessor::Clock::time_point> SimProcessor::nextReportAt() const
{
    const std::lock_guard lock(m_mutex);
    if (m_out.empty())
        return std::nullopt;
    return m_out.front().readyAt;
}

void SimProcessor::receiveUpdatePacket(const QByteArray &packet)
{
    const std::lock_guard lock(m_mutex);
    if (m_updateUnitLeft)
        return;
    auto reply = m_update.receive(packet);
    const qint64 leavesAfter = m_knobs.firmwareUnitLeavesAfter;
    // The reply just computed is discarded with any older one, and the knob is switched off so
    // that the replugged unit can finish.
    if (leavesAfter >= 0 && m_update.dataTaken() >= leavesAfter) {
        // Pulled out while it takes the data: the command is not answered. It leaves once.
        m_updateUnitLeft = true;
        m_knobs.firmwareUnitLeavesAfter = -1;
        m_updateReply.reset();
        return;
    }
    if (reply)
        m_updateReply = std::move(reply);
}

int SimProcessor::plugUpdateUnitForListing()
{
    const std::lock_guard lock(m_mutex);
    if (m_updateUnitLeft) {
        m_updateUnitLeft = false;
        // Links opened under the old number stay dead although the unit is back.
        ++m_updatePlugging;
        m_update.restart();
        m_updateReply.reset();
    }
    return m_updatePlugging;
}

bool SimProcessor::updateUnitGone(int plugging) const
{
    const std::lock_guard lock(m_mutex);
    return m_updateUnitLeft || plugging != m_updatePlugging;
}

std::optional<QByteArray> SimProcessor::takeUpdateReply()
{
    const std::lock_guard lock(m_mutex);
    // Moving out alone would leave the optional engaged, and the same reply would be delivered
    // again.
    return std::exchange(m_updateReply, std::nullopt);
}

bool SimProcessor::countPacketAndCheckUnplugged()
{
    const std::lock_guard lock(m_mutex);
    // Tested before counting down: with unplugAfter = 2 two packets pass and the third finds the
    // unit unplugged.
    if (m_knobs.unplugAfter == 0)
        m_unplugged = true;
    if (m_knobs.unplugAfter > 0)
        --m_knobs.unplugAfter;
    return m_unplugged;
}

bool SimProcessor::isUnplugged() const
{
    const std::lock_guard lock(m_mutex);
    return m_unplugged;
}

void SimProcessor::replug()
{
    const std::lock_guard lock(m_mutex);
    m_unplugged = false;
    // The spent knob stands at 0, so without this the next packet would unplug the unit again.
    m_knobs.unplugAfter = -1;
    m_out.clear();
}

SimKnobs SimProcessor::knobs() const
{
    const std::lock_guard lock(m_mutex);
    return m_knobs;
}

void SimProcessor::setKnobs(const SimKnobs &knobs)
{
    const std::lock_guard lock(m_mutex);
    // Changing other knobs in mid-run must not restart the random losses; before the first reply,
    // seeding is harmless.
    if (knobs.seed != m_knobs.seed || m_replyCount == 0)
        m_random.seed(knobs.seed);
    m_knobs = knobs;
    m_normal.setNoSpeakerNames(knobs.noSpeakerNames);
    m_normal.setUnstoredField(knobs.unstoredBlock, knobs.unstoredIndex);
}

void SimProcessor::setSkippedPartitions(std::set<quint32> addresses)
{
    const std::lock_guard lock(m_mutex);
    m_update.setSkippedAddresses(std::move(addresses));
}

ProcessorState SimProcessor::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

void SimProcessor::setState(const ProcessorState &state)
{
    const std::lock_guard lock(m_mutex);
    m_state = state;
}

bool SimProcessor::updateFinished() const
{
    const std::lock_guard lock(m_mutex);
    return m_update.updateFinished();
}

void SimProcessor::setStateChangedHandler(std::function<void(const ProcessorState &)> handler)
{
    const std::lock_guard lock(m_mutex);
    m_stateChanged = std::move(handler);
}

int SimProcessor::framesAnswered() const
{
    const std::lock_guard lock(m_mutex);
    return m_framesAnswered;
}

int SimProcessor::repliesSentLate() const
{
    const std::lock_guard lock(m_mutex);
    return m_repliesSentLate;
}

int SimProcessor::repliesLost() const
{
    const std::lock_guard lock(m_mutex);
    return m_repliesLost;
}

} // namespace sim
