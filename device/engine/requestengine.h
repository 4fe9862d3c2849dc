#pragma once

#include "device/engine/devicerequest.h"
#include "device/engine/engineclock.h"
#include "device/engine/enginecounters.h"
#include "device/engine/fieldwrite.h"
#include "device/engine/writeoutcome.h"
#include "device/io/deviceio.h"
#include "device/result.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace device {

// Intervals and clock of the engine; tests shorten the intervals or drive the clock by hand
// instead of sleeping.
struct EngineTiming
{
    // Brace lists of one to three values keep working as more members are added.
    EngineTiming(std::chrono::milliseconds tickInterval = std::chrono::milliseconds(1000),
        std::chrono::milliseconds silence = std::chrono::milliseconds(2000),
        std::shared_ptr<EngineClock> engineClock = nullptr)
        : tick(tickInterval)
        , silenceBeforeKeepAlive(silence)
        , clock(std::move(engineClock))
    { }

    // Keep-alive tick on an idle link.
    std::chrono::milliseconds tick { 1000 };
    // Silence after which a keep-alive goes ahead of a request.
    std::chrono::milliseconds silenceBeforeKeepAlive { 2000 };
    // Time and ticker; null means real time (SystemEngineClock).
    std::shared_ptr<EngineClock> clock;
    // Each reply read of a single-parameter write.
    int writeReplyTimeoutMs = kDefaultRequestTimeoutMs;
    // Longest wait, before the next request goes out, for the late reply owed to a request
    // that timed out (never longer than that request's own time-out).
    int lateReplyWaitMs = kDefaultRequestTimeoutMs;
};

namespace detail {
struct EngineCore;
}

// Keeps keep-alives off while it lives (mode reads, block writes, applying a speaker preset).
// Suspensions nest: keep-alives resume when the last one ends. Obtained from the engine; may
// outlive it.
class HeartbeatSuspension
{
public:
    HeartbeatSuspension() = default;
    explicit HeartbeatSuspension(const std::shared_ptr<detail::EngineCore> &core);
    HeartbeatSuspension(HeartbeatSuspension &&other) noexcept;
    HeartbeatSuspension &operator=(HeartbeatSuspension &&other) noexcept;
    HeartbeatSuspension(const HeartbeatSuspension &) = delete;
    HeartbeatSuspension &operator=(const HeartbeatSuspension &) = delete;
    ~HeartbeatSuspension();

private:
    void release();

    std::weak_ptr<detail::EngineCore> m_core;
};

// Owns the link to the processor and runs every exchange on it, one at a time, on the UI
// thread. Requests wait their turn in arrival order; single-parameter writes coalesce per field
// (the newest value replaces a waiting older one) and go out as soon as the link is free; an
// idle link gets a keep-alive report every tick. Replies carry no echo of their request, so
// before each request the engine drops what is still waiting on the link (waiting a while for
// the late reply a timed-out request still owes), and while it waits it drops every frame
// that cannot be the reply to the request in flight. One per device page.
class RequestEngine : public QObject
{
    Q_OBJECT

public:
    explicit RequestEngine(EngineTiming timing = {}, QObject *parent = nullptr);
    ~RequestEngine() override;

    // Stops the running engine (requests still waiting are completed as not sent), then makes
    // io the link, connecting it when it is not connected yet. False when io is null or does
    // not connect; null only stops the engine. The previous link is not disconnected here.
    QCoro::Task<bool> selectDeviceIo(std::shared_ptr<DeviceIo> io);
    [[nodiscard]] std::shared_ptr<DeviceIo> deviceIo() const;
    // A link is selected and connected.
    [[nodiscard]] bool hasLink() const;

    // Queues the request behind those already waiting. False (and the request untouched) when
    // there is no connected link; true does not mean that the exchange succeeded.
    bool submitRequest(std::shared_ptr<DeviceRequest> request);

    // The sender's side of one exchange: submits the request and waits for its end.
    //   ok(payload)   the processor answered (payload: reply data + checksum byte);
    //   ok(nullopt)   not sent (no link, engine stopped) or a long operation ran out of time;
    //   fail(text)    the exchange failed: "bytes is null", "invalid frame", "checksum error",
    //                 "respFrame.payload is null" or the host's error text.
    // The request's time-out bounds each reply read once the request reaches the link, not
    // the time it waits for its turn.
    QCoro::Task<Result<std::optional<QByteArray>>> exchange(std::shared_ptr<DeviceRequest> request);

    // The write channel. A write waits for a free link; a newer write to the same field (and
    // the same mode or slot) replaces it while it waits. A write that gets no usable answer is
    // sent once more; when that fails too, fieldWriteFailed is emitted and the field is listed
    // in unsentWrites() until its next write. Dropped when there is no connected link.
    // mode: nullopt sends with deviceMode() as it is when the write goes out.
    void submitWrite(FieldWrite field, std::optional<int> mode);
    // WriteParameter for field with the current mode number (live edits).
    void writeField(FieldWrite field) { submitWrite(std::move(field), std::nullopt); }
    // WriteParameter for field with the speaker preset slot as the mode number.
    void writeFieldToSlot(FieldWrite field, int slot) { submitWrite(std::move(field), slot); }
    // WriteParameter at once through the request queue, awaited (mode switch, write lists,
    // applying a speaker preset); it replaces a waiting write of the same field and mode.
    // Same results as exchange().
    QCoro::Task<Result<std::optional<QByteArray>>> sendFieldWrite(FieldWrite field, int mode);
    // WriteParameter through the request queue under the write channel's resend rule, for
    // callers that need each write's fate (mz350ctl set and apply): sent once more when the
    // first attempt gets no usable answer. Acknowledged clears the field from unsentWrites();
    // Failed lists it there and emits fieldWriteFailed, as a live write failing twice does.
    // NotSent when there is no link or it goes before the first attempt runs.
    QCoro::Task<WriteOutcome> writeFieldConfirmed(FieldWrite field, int mode);
    // Keys of fields whose last write failed twice and that have not been written since.
    [[nodiscard]] QStringList unsentWrites() const;
    // Writes waiting for the link.
    [[nodiscard]] int pendingWriteCount() const;
    // Field keys of the single-parameter writes that never reached the processor since a link
    // was first selected: dropped for want of a link, waiting or in flight when the link was let
    // go, or failed twice before it was; each once, in the order they were lost. Taking them
    // empties the list (the shell names them once the processor has been read again).
    [[nodiscard]] QStringList takeLostWrites();

    // Keep-alives are off while the returned object lives.
    HeartbeatSuspension suspendHeartbeat();
    // Runs operation() with keep-alives off, whatever its outcome. The callable is kept alive
    // until the operation ends, so a capturing lambda is safe here.
    template<typename T>
    QCoro::Task<T> withHeartbeatSuspended(std::function<QCoro::Task<T>()> operation)
    {
        HeartbeatSuspension suspension = suspendHeartbeat();
        co_return co_await operation();
    }

    [[nodiscard]] bool heartbeatEnabled() const;
    // True while a long-operation exchange (SaveMode) runs.
    [[nodiscard]] bool longOperation() const;
    // Mode number last reported by ReadCurrentMode; used by writeField.
    [[nodiscard]] int deviceMode() const;
    void setDeviceMode(int mode);

    [[nodiscard]] const EngineTiming &timing() const;
    [[nodiscard]] EngineCounters counters() const;
    // No exchange is running on the link (a stopped engine may still be finishing one that
    // was waiting for the host when it stopped).
    [[nodiscard]] bool isIdle() const;

Q_SIGNALS:
    // After every handled request, keep-alives included.
    void requestDone();
    void fieldWriteFailed(const QString &key, const QString &error);

private:
    std::shared_ptr<detail::EngineCore> m_core;
};

template<>
inline QCoro::Task<void> RequestEngine::withHeartbeatSuspended<void>(
    std::function<QCoro::Task<void>()> operation)
{
    HeartbeatSuspension suspension = suspendHeartbeat();
    co_await operation();
}

} // namespace device
