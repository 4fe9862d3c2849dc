#include "device/engine/requestengine.h"

#include "device/commands/commandframes.h"
#include "device/commands/replyshapes.h"
#include "device/engine/systemengineclock.h"
#include "device/logging.h"
#include "device/protocol/deviceframe.h"
#include "device/protocol/reportio.h"

#include <QHash>
#include <QPointer>

#include <deque>
#include <utility>

namespace device {

namespace detail {

// A waiting single-parameter write; mode nullopt means "the current mode when sent".
struct PendingWrite
{
    FieldWrite field;
    std::optional<int> mode;
    // Ties the write to its place in the line, so a place left by a dropped write is not
    // taken over by a later write to the same field.
    quint64 ticket = 0;
};

// One place in the line for the link: a request, or the field key of a pending write (whose
// newest value is looked up when its turn comes).
struct QueueItem
{
    std::shared_ptr<DeviceRequest> request;
    QString writeKey;
    quint64 writeTicket = 0;
};

// The engine's state. Coroutines hold it through a shared pointer, so an exchange that is
// still waiting for the host when the engine goes away finishes without touching freed memory.
struct EngineCore
{
    EngineTiming timing;
    QPointer<RequestEngine> engine;
    std::shared_ptr<DeviceIo> io;
    // Changes on every selection and on destruction; exchanges of an older generation stop at
    // their next step and complete their request as not sent.
    quint64 generation = 0;
    // A pump coroutine is running; only one ever does, across generations, so two exchanges
    // never interleave on a link.
    bool pumping = false;
    std::shared_ptr<DeviceRequest> current;
    std::deque<QueueItem> queue;
    QHash<QString, PendingWrite> pendingWrites;
    QHash<QString, PendingWrite> unsentWrites;
    // A link has been selected since the engine was made: from then on a write that finds none,
    // or that the link's end leaves unsent, is an edit the processor never got.
    bool hadLink = false;
    // Field keys of such writes, in the order they were lost, each once.
    QStringList lostWrites;
    quint64 nextTicket = 1;
    int heartbeatSuspensions = 0;
    bool longOperation = false;
    int deviceMode = 0;
    std::shared_ptr<EngineClock> clock;
    qint64 lastKeepAlive = 0;
    // Replies still owed by requests that timed out, and how long to wait for them.
    int owed = 0;
    int owedWaitMs = 1;
    EngineCounters counters;

    [[nodiscard]] qint64 now() const { return clock->now().count(); }
    [[nodiscard]] bool linkUp() const { return io && io->isConnected(); }
    [[nodiscard]] bool heartbeatEnabled() const { return heartbeatSuspensions == 0; }
};

} // namespace detail

using detail::EngineCore;

namespace {

using Reply = Result<std::optional<QByteArray>>;

QString bytesIsNull()
{
    return QStringLiteral("bytes is null");
}
QString payloadIsNull()
{
    return QStringLiteral("respFrame.payload is null");
}

QString writeKeyOf(const QString &fieldKey, std::optional<int> mode)
{
    return fieldKey + QLatin1Char('@')
        + (mode ? QString::number(*mode) : QStringLiteral("current"));
}

void complete(const std::shared_ptr<DeviceRequest> &request)
{
    if (request->sensitive)
        request->send.fill('\0');
    request->done = true;
    request->event.set();
}

void cancel(const std::shared_ptr<DeviceRequest> &request)
{
    request->cancelled = true;
    complete(request);
}

void fail(const std::shared_ptr<DeviceRequest> &request, const QString &error)
{
    qCWarning(lcDevice).noquote() << "request failed:" << request->describe() << "-" << error;
    request->err = error;
}

void forgetUnsent(EngineCore &core, const QString &fieldKey, int mode)
{
    for (auto it = core.unsentWrites.begin(); it != core.unsentWrites.end();) {
        if (it->field.key == fieldKey && it->mode.value_or(core.deviceMode) == mode)
            it = core.unsentWrites.erase(it);
        else
            ++it;
    }
}

void noteLost(EngineCore &core, const QString &fieldKey)
{
    if (core.hadLink && !core.lostWrites.contains(fieldKey))
        core.lostWrites.append(fieldKey);
}

// Completes every waiting request as not sent and forgets waiting writes.
void dropQueue(EngineCore &core)
{
    std::deque<detail::QueueItem> queue;
    queue.swap(core.queue);
    for (const detail::PendingWrite &write : std::as_const(core.pendingWrites))
        noteLost(core, write.field.key);
    core.pendingWrites.clear();
    for (const auto &item : queue) {
        if (item.request)
            cancel(item.request);
    }
}

QCoro::Task<Result<void>> writeKeepAlive(
    std::shared_ptr<EngineCore> core, std::shared_ptr<DeviceIo> io)
{
    const Result<void> written = co_await writeReports(io, CommandFrames::keepAlive());
    core->lastKeepAlive = core->now();
    co_return written;
}

// Empties the link before a request goes out: frames still waiting are replies nobody asks for
// any more. While a timed-out request still owes its reply, waits up to owedWaitMs for it, so
// that it cannot arrive during the next exchange and pass for that request's reply. An owed
// reply that does not come in that time is taken as lost. Returns false when the engine moved
// on to another generation meanwhile.
QCoro::Task<bool> settleLink(
    std::shared_ptr<EngineCore> core, quint64 generation, std::shared_ptr<DeviceIo> io)
{
    constexpr int kDrainReadMs = kPollTimeoutMs;
    // A processor streaming frames cannot hold the link for ever.
    constexpr int kMaxFrames = 64;
    const qint64 waitEnd = core->now() + core->owedWaitMs;
    for (int frames = 0; frames < kMaxFrames; ++frames) {
        const bool owed = core->owed > 0;
        const int timeout = owed
            ? int(std::clamp<qint64>(waitEnd - core->now(), kDrainReadMs, core->owedWaitMs))
            : kDrainReadMs;
        const Result<QByteArray> frame = co_await readFrame(io, timeout);
        if (core->generation != generation)
            co_return false;
        // Nothing (more) came; a transport failure is left for the request's write to report.
        if (!frame || frame.value().isEmpty()) {
            if (owed) {
                qCInfo(lcDevice).noquote() << core->owed << "owed late reply(ies) never came";
                core->counters.owedGivenUp += core->owed;
                core->owed = 0;
            }
            break;
        }
        if (owed) {
            --core->owed;
            ++core->counters.lateDropped;
            qCInfo(lcDevice).noquote() << "dropped the late reply of a timed-out request";
        } else {
            ++core->counters.drained;
            qCInfo(lcDevice).noquote() << "dropped a frame nobody asked for";
        }
    }
    co_return true;
}

// Runs one exchange on io. Returns false when the engine moved on to another generation
// meanwhile (the request is then left for the caller to cancel).
QCoro::Task<bool> runExchange(std::shared_ptr<EngineCore> core, quint64 generation,
    std::shared_ptr<DeviceIo> io, std::shared_ptr<DeviceRequest> request)
{
    const auto stale = [&core, generation] { return core->generation != generation; };

    if (request->isKeepAlive()) {
        const Result<void> written = co_await writeKeepAlive(core, io);
        if (!written)
            fail(request, written.error());
        co_return !stale();
    }

    core->longOperation = request->longOperation;
    if (!co_await settleLink(core, generation, io))
        co_return false;
    if (core->heartbeatEnabled()
        && core->now() - core->lastKeepAlive > core->timing.silenceBeforeKeepAlive.count()) {
        const Result<void> written = co_await writeKeepAlive(core, io);
        if (stale())
            co_return false;
        if (!written) {
            fail(request, written.error());
            co_return true;
        }
    }

    const Result<void> written
        = co_await writeReports(io, DeviceFrame(request->send, request->withChecksum).serialize());
    if (stale())
        co_return false;
    if (!written) {
        fail(request, written.error());
        co_return true;
    }

    const bool longOperation = request->longOperation;
    const qint64 deadline = core->now() + request->timeout;
    std::optional<QString> error;
    while (true) {
        // Every read of the reply ends by the deadline, however many stale frames came first.
        const int readTimeout
            = int(std::clamp<qint64>(deadline - core->now(), 1, request->timeout));
        const Result<QByteArray> frame = co_await readFrame(io, readTimeout);
        if (stale())
            co_return false;
        if (!frame) {
            error = frame.error();
            request->noReply = io->isReadTimeout(frame.error());
            break;
        }
        const bool timeLeft = core->now() < deadline;
        if (frame.value().isEmpty()) {
            if (!longOperation || !core->heartbeatEnabled()) {
                error = bytesIsNull();
                request->noReply = true;
                break;
            }
            const Result<void> kept = co_await writeKeepAlive(core, io);
            if (stale())
                co_return false;
            if (!kept) {
                error = kept.error();
                break;
            }
            if (!timeLeft) {
                request->timedOut = true;
                break;
            }
            continue;
        }
        // A frame that cannot be this request's reply is an earlier request's, arriving late:
        // it is dropped whatever its checksum, and the wait for the real reply goes on.
        if (request->accepts && quint8(frame.value().at(0)) == DeviceFrame::kStartByte) {
            const Result<DeviceFrame> unchecked = DeviceFrame::deserialize(frame.value(), false);
            const std::optional<QByteArray> payload
                = unchecked ? unchecked.value().payload() : std::nullopt;
            if (payload && !payload->isEmpty()
                && quint8(payload->at(0)) != DeviceFrame::kKeepAliveByte
                && !request->accepts(*payload)) {
                ++core->counters.mismatched;
                qCInfo(lcDevice).noquote()
                    << "dropped a" << payload->size() - 1 << "byte reply that cannot answer"
                    << request->describe();
                if (core->now() >= deadline) {
                    error = bytesIsNull();
                    request->noReply = true;
                    break;
                }
                continue;
            }
        }
        const Result<DeviceFrame> reply
            = DeviceFrame::deserialize(frame.value(), request->withChecksum);
        if (!reply) {
            error = reply.error();
            request->unusableReply = true;
            break;
        }
        if (!reply.value().payload() || reply.value().payload()->isEmpty()) {
            error = payloadIsNull();
            request->unusableReply = true;
            break;
        }
        request->recv = reply.value().payload();
        if (quint8(request->recv->at(0)) != DeviceFrame::kKeepAliveByte)
            break;
        // An interim reply: the processor is still busy with a long operation.
        if (!longOperation)
            break;
        if (!timeLeft) {
            request->timedOut = true;
            break;
        }
    }
    core->longOperation = false;
    // The processor may still answer: that reply is owed, and must not meet the next request.
    if (request->noReply || request->timedOut) {
        ++core->counters.timeouts;
        ++core->owed;
        core->owedWaitMs = std::max(1, std::min(request->timeout, core->timing.lateReplyWaitMs));
    }
    if (error)
        fail(request, *error);
    co_return true;
}

bool worthAnotherAttempt(const DeviceRequest &request)
{
    return request.err && (request.noReply || request.unusableReply)
        && request.attemptsMade < request.attempts;
}

// Handles one request, sending it again while it may be and gets no usable reply; always
// completes it.
QCoro::Task<> runRequest(std::shared_ptr<EngineCore> core, quint64 generation,
    std::shared_ptr<DeviceIo> io, std::shared_ptr<DeviceRequest> request)
{
    core->current = request;
    bool sameGeneration = true;
    while (true) {
        ++request->attemptsMade;
        sameGeneration = co_await runExchange(core, generation, io, request);
        if (!sameGeneration || !worthAnotherAttempt(*request))
            break;
        ++core->counters.resends;
        qCInfo(lcDevice).noquote() << "sending" << request->describe() << "again, attempt"
                                   << request->attemptsMade + 1 << "of" << request->attempts;
        request->err.reset();
        request->recv.reset();
        request->noReply = false;
        request->unusableReply = false;
    }
    core->current.reset();
    core->longOperation = false;
    if (!sameGeneration) {
        request->recv.reset();
        request->err.reset();
        cancel(request);
        co_return;
    }
    complete(request);
}

std::shared_ptr<DeviceRequest> writeRequest(
    const EngineCore &core, const detail::PendingWrite &write)
{
    auto request = std::make_shared<DeviceRequest>();
    const int mode = write.mode.value_or(core.deviceMode);
    request->send = CommandFrames::writeParameter(quint8(mode), write.field);
    request->name = QLatin1String("WriteParameter ") + write.field.key;
    request->timeout = core.timing.writeReplyTimeoutMs;
    request->accepts = ReplyShapes::status();
    return request;
}

// Sends one coalesced write, once more when it gets no usable answer (it carries an absolute
// value, so repeating it is harmless).
QCoro::Task<> runWrite(std::shared_ptr<EngineCore> core, quint64 generation,
    std::shared_ptr<DeviceIo> io, QString key, detail::PendingWrite write)
{
    constexpr int kAttempts = 2;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        auto request = writeRequest(*core, write);
        co_await runRequest(core, generation, io, request);
        if (request->cancelled) {
            // Stopped with the link: the value never reached the processor.
            noteLost(*core, write.field.key);
            co_return;
        }
        if (!request->err)
            co_return;
        // A newer value already waiting for the field makes repeating this one pointless.
        if (core->pendingWrites.contains(key))
            co_return;
        if (attempt < kAttempts)
            continue;
        core->unsentWrites.insert(key, write);
        qCWarning(lcDevice).noquote() << "write of" << key << "failed twice:" << *request->err;
        if (core->engine)
            Q_EMIT core->engine->fieldWriteFailed(write.field.key, *request->err);
    }
}

QCoro::Task<> pump(std::shared_ptr<EngineCore> core)
{
    core->pumping = true;
    while (!core->queue.empty()) {
        // A link closed behind the engine's back cannot answer anyone still waiting.
        if (!core->linkUp()) {
            dropQueue(*core);
            break;
        }
        detail::QueueItem item = std::move(core->queue.front());
        core->queue.pop_front();
        const quint64 generation = core->generation;
        const std::shared_ptr<DeviceIo> io = core->io;
        if (item.request) {
            if (item.request->done)
                continue;
            co_await runRequest(core, generation, io, item.request);
        } else {
            const auto it = core->pendingWrites.constFind(item.writeKey);
            if (it == core->pendingWrites.constEnd() || it->ticket != item.writeTicket)
                continue;
            detail::PendingWrite write = *it;
            core->pendingWrites.erase(it);
            co_await runWrite(core, generation, io, item.writeKey, std::move(write));
        }
        if (core->engine)
            Q_EMIT core->engine->requestDone();
    }
    core->pumping = false;
}

void kick(const std::shared_ptr<EngineCore> &core)
{
    if (!core->pumping && !core->queue.empty())
        pump(core);
}

void tick(const std::shared_ptr<EngineCore> &core)
{
    // Keep-alives are only worth sending on an idle link: a tick that finds it busy is dropped.
    if (!core->heartbeatEnabled() || core->longOperation || core->pumping || !core->queue.empty()
        || !core->linkUp())
        return;
    auto request = std::make_shared<DeviceRequest>();
    request->send = CommandFrames::keepAlive();
    request->withChecksum = false;
    request->name = QStringLiteral("KeepAlive");
    core->queue.push_back({ request, {} });
    kick(core);
}

} // namespace

HeartbeatSuspension::HeartbeatSuspension(const std::shared_ptr<detail::EngineCore> &core)
    : m_core(core)
{
    if (core)
        ++core->heartbeatSuspensions;
}

HeartbeatSuspension::HeartbeatSuspension(HeartbeatSuspension &&other) noexcept
    : m_core(std::move(other.m_core))
{
    other.m_core.reset();
}

HeartbeatSuspension &HeartbeatSuspension::operator=(HeartbeatSuspension &&other) noexcept
{
    if (this != &other) {
        release();
        m_core = std::move(other.m_core);
        other.m_core.reset();
    }
    return *this;
}

HeartbeatSuspension::~HeartbeatSuspension()
{
    release();
}

void HeartbeatSuspension::release()
{
    if (const auto core = m_core.lock())
        --core->heartbeatSuspensions;
    m_core.reset();
}

RequestEngine::RequestEngine(EngineTiming timing, QObject *parent)
    : QObject(parent)
    , m_core(std::make_shared<EngineCore>())
{
    m_core->clock = timing.clock ? timing.clock : std::make_shared<SystemEngineClock>();
    m_core->timing = std::move(timing);
    m_core->engine = this;
    m_core->lastKeepAlive = m_core->now();
}

RequestEngine::~RequestEngine()
{
    m_core->engine = nullptr;
    m_core->clock->stopTicker();
    ++m_core->generation;
    m_core->io.reset();
    dropQueue(*m_core);
}

QCoro::Task<bool> RequestEngine::selectDeviceIo(std::shared_ptr<DeviceIo> io)
{
    const std::shared_ptr<EngineCore> core = m_core;
    core->clock->stopTicker();
    ++core->generation;
    core->io.reset();
    dropQueue(*core);
    for (const detail::PendingWrite &write : std::as_const(core->unsentWrites))
        noteLost(*core, write.field.key);
    core->unsentWrites.clear();
    core->owed = 0;
    if (!io)
        co_return false;
    if (!io->isConnected()) {
        const quint64 generation = core->generation;
        const bool connected = co_await io->connect();
        // Another selection while this one connected wins.
        if (core->generation != generation || !connected || !io->isConnected())
            co_return false;
    }
    core->io = std::move(io);
    core->hadLink = true;
    core->lastKeepAlive = core->now();
    std::weak_ptr<EngineCore> weak = core;
    core->clock->startTicker(core->timing.tick, [weak] {
        if (const auto alive = weak.lock())
            tick(alive);
    });
    co_return true;
}

std::shared_ptr<DeviceIo> RequestEngine::deviceIo() const
{
    return m_core->io;
}

bool RequestEngine::hasLink() const
{
    return m_core->linkUp();
}

bool RequestEngine::submitRequest(std::shared_ptr<DeviceRequest> request)
{
    if (!request || !m_core->linkUp())
        return false;
    m_core->queue.push_back({ std::move(request), {} });
    kick(m_core);
    return true;
}

QCoro::Task<Result<std::optional<QByteArray>>> RequestEngine::exchange(
    std::shared_ptr<DeviceRequest> request)
{
    if (!submitRequest(request))
        co_return Reply::ok(std::nullopt);
    // Every submitted request is completed: answered, failed, or cancelled by a stop.
    while (!request->done)
        co_await request->event.wait();
    if (request->cancelled || request->timedOut)
        co_return Reply::ok(std::nullopt);
    if (request->err)
        co_return Reply::fail(*request->err);
    co_return Reply::ok(request->recv);
}

void RequestEngine::submitWrite(FieldWrite field, std::optional<int> mode)
{
    if (!m_core->linkUp()) {
        noteLost(*m_core, field.key);
        return;
    }
    const QString key = writeKeyOf(field.key, mode);
    m_core->unsentWrites.remove(key);
    const auto waiting = m_core->pendingWrites.constFind(key);
    // A waiting write keeps its place in the line and goes out with the newest value.
    if (waiting != m_core->pendingWrites.constEnd()) {
        m_core->pendingWrites.insert(key, { std::move(field), mode, waiting->ticket });
        return;
    }
    const quint64 ticket = m_core->nextTicket++;
    m_core->pendingWrites.insert(key, { std::move(field), mode, ticket });
    m_core->queue.push_back({ nullptr, key, ticket });
    kick(m_core);
}

QCoro::Task<Result<std::optional<QByteArray>>> RequestEngine::sendFieldWrite(
    FieldWrite field, int mode)
{
    // A waiting write of an older value to the same field and mode would otherwise go out
    // first only if it was queued first; dropping it keeps the newest value last on the link.
    for (auto it = m_core->pendingWrites.begin(); it != m_core->pendingWrites.end();) {
        if (it->field.key == field.key && it->mode.value_or(m_core->deviceMode) == mode)
            it = m_core->pendingWrites.erase(it);
        else
            ++it;
    }
    auto request = std::make_shared<DeviceRequest>();
    request->send = CommandFrames::writeParameter(quint8(mode), field);
    request->name = QLatin1String("WriteParameter ") + field.key;
    request->timeout = m_core->timing.writeReplyTimeoutMs;
    request->accepts = ReplyShapes::status();
    const std::shared_ptr<EngineCore> core = m_core;
    const QString key = field.key;
    Reply reply = co_await exchange(std::move(request));
    // An acknowledged write settles an earlier failure of the same field and mode.
    if (reply && reply.value())
        forgetUnsent(*core, key, mode);
    co_return reply;
}

QCoro::Task<WriteOutcome> RequestEngine::writeFieldConfirmed(FieldWrite field, int mode)
{
    const std::shared_ptr<EngineCore> core = m_core;
    constexpr int kAttempts = 2;
    WriteOutcome outcome = WriteOutcome::notSent();
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // The engine may have gone while the previous attempt ran.
        if (!core->engine)
            co_return outcome;
        const Reply reply = co_await core->engine->sendFieldWrite(field, mode);
        if (reply && reply.value())
            co_return WriteOutcome::acknowledgedOutcome(attempt);
        // Not sent: the first attempt's failure, if any, is still what is known of the write.
        if (reply)
            co_return outcome;
        outcome = WriteOutcome::failed(reply.error(), attempt);
    }
    core->unsentWrites.insert(writeKeyOf(field.key, mode), { field, mode, 0 });
    qCWarning(lcDevice).noquote() << "write of" << field.key << "failed twice:" << outcome.error;
    if (core->engine)
        Q_EMIT core->engine->fieldWriteFailed(field.key, outcome.error);
    co_return outcome;
}

QStringList RequestEngine::unsentWrites() const
{
    QStringList keys;
    for (const auto &unsentWrite : m_core->unsentWrites)
        keys.append(unsentWrite.field.key);
    keys.sort();
    return keys;
}

QStringList RequestEngine::takeLostWrites()
{
    return std::exchange(m_core->lostWrites, {});
}

int RequestEngine::pendingWriteCount() const
{
    return int(m_core->pendingWrites.size());
}

HeartbeatSuspension RequestEngine::suspendHeartbeat()
{
    return HeartbeatSuspension(m_core);
}

bool RequestEngine::heartbeatEnabled() const
{
    return m_core->heartbeatEnabled();
}

bool RequestEngine::longOperation() const
{
    return m_core->longOperation;
}

int RequestEngine::deviceMode() const
{
    return m_core->deviceMode;
}

void RequestEngine::setDeviceMode(int mode)
{
    m_core->deviceMode = mode;
}

const EngineTiming &RequestEngine::timing() const
{
    return m_core->timing;
}

EngineCounters RequestEngine::counters() const
{
    return m_core->counters;
}

bool RequestEngine::isIdle() const
{
    return !m_core->pumping;
}

} // namespace device
