#pragma once

#include "sim/fieldmap.h"
#include "sim/normalmode.h"
#include "sim/processorstate.h"
#include "sim/updatemode.h"

#include <QByteArray>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>

namespace sim {

// Fault and timing knobs of the simulated processor.
struct SimKnobs
{
    int latencyMs = 0; // added to every packet in either direction
    int dropEvery = 0; // drop every Nth reply frame (0: never)
    int corruptEvery = 0; // spoil the checksum of every Nth reply frame (0: never)
    int lateEvery = 0; // send every Nth reply frame lateMs after its request (0: never)
    int lateMs = 1000; // how late such a reply comes, past a listener's time-out
    int dropPercent = 0; // lose this share of reply frames at random (0 … 100)
    quint32 seed = 1; // of the random losses, so a run can be repeated
    int unplugAfter = -1; // unplug after this many more packets (-1: never)
    int saveStepMs = 20; // spacing of SaveMode's interim replies
    bool firmwareModePresent = false; // a second unit waiting for firmware is attached
    // The unit waiting for firmware goes away, unanswered, once it has taken this many bytes of
    // partition data (-1: never); it is back, starting afresh, at the next device listing.
    qint64 firmwareUnitLeavesAfter = -1;
    bool noSpeakerNames = false; // ReadSpeakerNames is answered with no names at all
    // A field (block, index) whose writes are acknowledged but never stored, by WriteParameter
    // or inside a WriteModeBlock (-1: none).
    int unstoredBlock = -1;
    int unstoredIndex = -1;
};

// One simulated processor, usable from any thread: the transports feed it OUT packets and take
// IN packets. It answers in normal mode, and a companion in firmware-update mode when present.
class SimProcessor
{
public:
    using Clock = std::chrono::steady_clock;

    SimProcessor(ProcessorState state, FieldMap fields);

    // Normal mode. `report` is [1, n, data] possibly zero padded, as sent on the wire.
    void receiveReport(const QByteArray &report);
    // The next reply report ([1, n, data], unpadded) if one is ready now.
    std::optional<QByteArray> takeReport();
    // When the next queued report becomes ready, if any is queued.
    std::optional<Clock::time_point> nextReportAt() const;

    // Firmware-update mode: raw packet bytes in, one reply packet out.
    void receiveUpdatePacket(const QByteArray &packet);
    std::optional<QByteArray> takeUpdateReply();
    // Each plugging-in of the unit waiting for firmware has its number, and a link opened to an
    // earlier one is dead. A listing that finds the unit gone plugs it in again, its loader
    // starting afresh; the number to open it under is returned.
    int plugUpdateUnitForListing();
    bool updateUnitGone(int plugging) const;

    // Counts one packet against the unplug knob; true once the unit is unplugged.
    bool countPacketAndCheckUnplugged();
    bool isUnplugged() const;
    void replug();

    SimKnobs knobs() const;
    void setKnobs(const SimKnobs &knobs);
    void setSkippedPartitions(std::set<quint32> addresses);

    ProcessorState state() const;
    void setState(const ProcessorState &state);
    bool updateFinished() const;

    // Called (on the transport's thread) after a command changed stored state.
    void setStateChangedHandler(std::function<void(const ProcessorState &)> handler);

    // Counters for benchmarks and tests.
    int framesAnswered() const;
    // Replies sent late by the lateEvery knob, and replies lost by either loss knob.
    int repliesSentLate() const;
    int repliesLost() const;

private:
    void queueFrame(const QByteArray &frame, bool interim);

    mutable std::mutex m_mutex;
    ProcessorState m_state;
    FieldMap m_fields;
    NormalMode m_normal;
    UpdateMode m_update;
    SimKnobs m_knobs;
    struct Pending
    {
        QByteArray report;
        Clock::time_point readyAt;
    };
    std::deque<Pending> m_out;
    std::optional<QByteArray> m_updateReply;
    int m_updatePlugging = 0;
    bool m_updateUnitLeft = false;
    int m_replyCount = 0;
    std::minstd_rand m_random;
    int m_framesAnswered = 0;
    int m_repliesSentLate = 0;
    int m_repliesLost = 0;
    bool m_unplugged = false;
    std::function<void(const ProcessorState &)> m_stateChanged;
};

} // namespace sim
