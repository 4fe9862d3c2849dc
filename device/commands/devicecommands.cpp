#include "device/commands/devicecommands.h"

#include "device/commands/commandframes.h"
#include "device/commands/replyshapes.h"
#include "device/engine/requestengine.h"

#include <QPointer>

namespace device::DeviceCommands {

namespace {

// Attempts of a request that may be repeated harmlessly: reads, and writes of absolute values.
constexpr int kRepeatableAttempts = 3;

// One attempt is the default, so a command is repeated only if its caller asks for it with
// kRepeatableAttempts.
std::shared_ptr<DeviceRequest> request(
    QByteArray send, QString name, ReplyShapes::Check accepts, int attempts = 1)
{
    auto r = std::make_shared<DeviceRequest>();
    r->send = std::move(send);
    r->name = std::move(name);
    r->accepts = std::move(accepts);
    r->attempts = attempts;
    return r;
}

// A null engine counts as no answer, not as an error. The request is held by the coroutine itself,
// so callers may return this task without awaiting it.
QCoro::Task<Payload> run(RequestEngine *engine, std::shared_ptr<DeviceRequest> r)
{
    if (!engine)
        co_return Payload::ok(std::nullopt);
    co_return co_await engine->exchange(std::move(r));
}

// True when answered, false when not, the error as it is.
Result<bool> answered(const Payload &reply)
{
    if (!reply)
        return Result<bool>::fail(reply.error());
    return Result<bool>::ok(reply.value().has_value());
}

// A password that fits no frame gives false without anything being sent, the same result as a
// refusal by the processor.
QCoro::Task<Result<bool>> passwordExchange(RequestEngine *engine, std::optional<QByteArray> frame)
{
    if (!frame)
        co_return Result<bool>::ok(false);
    auto r = request(std::move(*frame), QStringLiteral("PasswordCommand"), ReplyShapes::status());
    r->sensitive = true;
    const Payload reply = co_await run(engine, std::move(r));
    if (!reply)
        co_return Result<bool>::fail(reply.error());
    // The second payload byte carries the verdict. No reply, or a payload of fewer than two bytes,
    // counts as not accepted.
    const std::optional<QByteArray> &payload = reply.value();
    co_return Result<bool>::ok(
        payload && payload->size() > 1 && quint8(payload->at(1)) == kPasswordAccepted);
}

} // namespace

// Field writes use the engine's own entry point instead of run, hence the separate null test.
QCoro::Task<Payload> writeParameter(RequestEngine *engine, int mode, FieldWrite field)
{
    if (!engine)
        co_return Payload::ok(std::nullopt);
    co_return co_await engine->sendFieldWrite(std::move(field), mode);
}

// The reply check is built from the block asked for. Slot and block are narrowed to one byte, so
// 256 would be sent as 0; callers have to stay within 0 to 255.
QCoro::Task<Payload> readSlotBlock(RequestEngine *engine, int slot, int block)
{
    return run(engine,
        request(CommandFrames::readSlotBlock(quint8(slot), quint8(block)),
            QStringLiteral("ReadSlotBlock"), ReplyShapes::block(block), kRepeatableAttempts));
}

QCoro::Task<Payload> readSpeakerPreset(RequestEngine *engine, int slot)
{
    return readSlotBlock(engine, slot, kSpeakerPresetBlock);
}

// Sends the block with absolute values, so a repeat after a lost reply writes the same content
// again.
QCoro::Task<Payload> writeModeBlock(
    // NOLINTNEXTLINE(performance-unnecessary-value-param): see verifyPassword.
    RequestEngine *engine, int mode, int block, QByteArray blockBytes)
{
    return run(engine,
        request(CommandFrames::writeModeBlock(quint8(mode), quint8(block), blockBytes),
            QStringLiteral("WriteModeBlock"), ReplyShapes::status(), kRepeatableAttempts));
}

// Sent once, with a timeout of its own and marked as a long operation. True means that an accepted
// reply arrived; its payload is not examined here.
QCoro::Task<Result<bool>> saveMode(RequestEngine *engine, int mode)
{
    auto r = request(
        CommandFrames::saveMode(quint8(mode)), QStringLiteral("SaveMode"), ReplyShapes::status());
    r->timeout = kSaveModeTimeoutMs;
    r->longOperation = true;
    co_return answered(co_await run(engine, std::move(r)));
}

// A Task-returning call takes its parameters by value like the coroutines, so that it can
// become one without a dangling reference.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
QCoro::Task<Result<bool>> verifyPassword(RequestEngine *engine, int role, QString password)
{
    return passwordExchange(engine, CommandFrames::verifyPassword(quint8(role), password));
}

QCoro::Task<Result<bool>> changePassword(
    // NOLINTNEXTLINE(performance-unnecessary-value-param): see verifyPassword.
    RequestEngine *engine, int role, QString oldPassword, QString newPassword)
{
    return passwordExchange(
        engine, CommandFrames::changePassword(quint8(role), oldPassword, newPassword));
}

QCoro::Task<Result<std::optional<int>>> readCurrentMode(RequestEngine *engine)
{
    using ModeResult = Result<std::optional<int>>;
    // The engine may be destroyed while the reply is awaited. The guard turns null then, and the
    // mode is still returned but no longer stored.
    const QPointer<RequestEngine> guard(engine);
    const Payload reply = co_await run(engine,
        request(CommandFrames::readCurrentMode(), QStringLiteral("ReadCurrentMode"),
            ReplyShapes::currentMode(), kRepeatableAttempts));
    if (!reply)
        co_return ModeResult::fail(reply.error());
    const std::optional<QByteArray> &payload = reply.value();
    // Without a mode byte the engine keeps the mode it had.
    if (!payload || payload->size() < 2)
        co_return ModeResult::ok(std::nullopt);
    // Goes through quint8 because char may be signed: a byte of 200 has to read as 200, not as
    // -56.
    const int mode = quint8(payload->at(1));
    if (guard)
        guard->setDeviceMode(mode);
    co_return ModeResult::ok(mode);
}

QCoro::Task<Payload> readModeBlock(RequestEngine *engine, int mode, int block)
{
    return run(engine,
        request(CommandFrames::readModeBlock(quint8(mode), quint8(block)),
            QStringLiteral("ReadModeBlock"), ReplyShapes::block(block), kRepeatableAttempts));
}

// A missing reply gives an empty list, whereas a failed exchange gives an error.
QCoro::Task<Result<QStringList>> readSpeakerNames(RequestEngine *engine)
{
    const Payload reply = co_await run(engine,
        request(CommandFrames::readSpeakerNames(), QStringLiteral("ReadSpeakerNames"),
            ReplyShapes::speakerNames(), kRepeatableAttempts));
    if (!reply)
        co_return Result<QStringList>::fail(reply.error());
    if (!reply.value())
        co_return Result<QStringList>::ok({});
    co_return Result<QStringList>::ok(speakerNamesFromReply(*reply.value()));
}

// Uses the single default attempt, and true reports an answer, as in saveMode.
QCoro::Task<Result<bool>> writeSpeakerName(RequestEngine *engine, int slot, QString name)
{
    co_return answered(co_await run(engine,
        request(CommandFrames::writeSpeakerName(quint8(slot), name),
            QStringLiteral("WriteSpeakerName"), ReplyShapes::status())));
}

QCoro::Task<Payload> storeSpeakerPreset(RequestEngine *engine, int slot)
{
    return run(engine,
        request(CommandFrames::storeSpeakerPreset(quint8(slot)),
            QStringLiteral("StoreSpeakerPreset"), ReplyShapes::status()));
}

// Splits the payload into pieces of 10 bytes and ignores an incomplete rest: 25 bytes give two
// names. An unnamed slot yields an empty string instead of being skipped, so positions in the list
// match those in the reply.
QStringList speakerNamesFromReply(const QByteArray &payload)
{
    QStringList names;
    for (qsizetype at = 0; at + CommandFrames::kSpeakerNameBytes <= payload.size();
         at += CommandFrames::kSpeakerNameBytes) {
        // Names shorter than their 10 bytes are padded with zero bytes, which are no text.
        QByteArray piece = payload.mid(at, CommandFrames::kSpeakerNameBytes);
        const qsizetype end = piece.indexOf('\0');
        if (end >= 0)
            piece.truncate(end);
        names.append(QString::fromUtf8(piece).trimmed());
    }
    return names;
}

} // namespace device::DeviceCommands
