/*
 * Reads, names, stores and fills the processor's speaker preset slots, and keeps the list of their
 * names. Entry 0 of that list is the placeholder, so a slot number serves directly as its index.
 * The operations are coroutines that wait on the engine, and this object may be gone when they
 * resume; those that touch the name list afterwards therefore check a QPointer to it first.
 * Filling a slot is judged by reading it back, not by the replies to the single writes.
 */
#include "device/session/speakerslots.h"

#include "device/commands/devicecommands.h"
#include "device/engine/requestengine.h"
#include "device/logging.h"
#include "device/session/blockverifier.h"
#include "device/session/fieldwrites.h"
#include "device/session/sessionbytes.h"
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/params/paramschema.h"

#include <vector>

namespace device {

SpeakerSlots::SpeakerSlots(RequestEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_speakerNames { noSpeakerName() }
{ }

void SpeakerSlots::resetNames()
{
    m_speakerNames = QStringList { noSpeakerName() };
}

QCoro::Task<Result<void>> SpeakerSlots::readNames()
{
    QPointer<SpeakerSlots> self(this);
    const Result<QStringList> names = co_await DeviceCommands::readSpeakerNames(m_engine);
    if (!names)
        co_return Result<void>::fail(names.error());
    // Appends without clearing, so resetNames has to come first or the names would be listed
    // twice. Three names read after a reset give four entries, with slots at 1 to 3.
    if (self)
        m_speakerNames.append(names.value());
    co_return Result<void>::ok();
}

QCoro::Task<Result<QStringList>> SpeakerSlots::rereadNames()
{
    QPointer<SpeakerSlots> self(this);
    Result<QStringList> names = co_await DeviceCommands::readSpeakerNames(m_engine);
    // The old list is dropped only once a good answer is in hand, which is why a failed read
    // leaves it intact.
    if (names && self) {
        resetNames();
        m_speakerNames.append(names.value());
    }
    co_return names;
}

void SpeakerSlots::writeFieldToSlot(const model::ParamField &field, QString path, int slot)
{
    if (m_engine)
        m_engine->writeFieldToSlot(FieldWrites::of(field, std::move(path)), slot);
}

void SpeakerSlots::updateSpeakerName(int index, QString name)
{
    // Index 0 is refused to protect the placeholder, and an index past the end is ignored, so the
    // list never grows here.
    if (index >= 1 && index < m_speakerNames.size())
        m_speakerNames[index] = std::move(name);
}

QCoro::Task<Result<std::optional<model::ParamNode>>> SpeakerSlots::readSpeakerPreset(int slot)
{
    using Read = Result<std::optional<model::ParamNode>>;
    const DeviceCommands::Payload reply
        = co_await DeviceCommands::readSpeakerPreset(m_engine, slot);
    if (!reply)
        co_return Read::fail(reply.error());
    // No answer is a success with an empty optional, distinct from a failed request; callers have
    // to check both levels.
    if (!reply.value())
        co_return Read::ok(std::nullopt);
    model::ParamNode section = model::createSpeakerPresetSection();
    model::decodeFields(SessionBytes::spanOf(*reply.value()), section);
    co_return Read::ok(std::move(section));
}

QCoro::Task<Result<void>> SpeakerSlots::writeSpeakerPreset(int slot, QString name)
{
    QPointer<SpeakerSlots> self(this);
    // A local copy, because the second request below is made after an await, when m_engine may no
    // longer exist.
    QPointer<RequestEngine> engine = m_engine;
    const Result<bool> named = co_await DeviceCommands::writeSpeakerName(engine, slot, name);
    if (!named)
        co_return Result<void>::fail(named.error());
    if (!named.value())
        co_return Result<void>::fail(SessionBytes::notAnswered());
    // The list follows as soon as the name is acknowledged, so it keeps the new name even if the
    // store below fails.
    if (self)
        updateSpeakerName(slot, name);
    const DeviceCommands::Payload stored
        = co_await DeviceCommands::storeSpeakerPreset(engine, slot);
    if (!stored)
        co_return Result<void>::fail(stored.error());
    if (!stored.value())
        co_return Result<void>::fail(SessionBytes::notAnswered());
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> SpeakerSlots::applySpeakerPreset(model::ParamNode section, int slot)
{
    QPointer<RequestEngine> engine = m_engine;
    if (!engine)
        co_return Result<void>::fail(SessionBytes::notConnected());
    // Lives until the coroutine ends, so it covers the read-back as well as the writes, on each
    // return path.
    HeartbeatSuspension suspension = engine->suspendHeartbeat();
    // What the slot must hold afterwards, taken before anything is sent: the section's fields
    // are shared, so a later edit of them must not move the target.
    std::vector<BlockVerifier::IntendedBlock> blocks;
    blocks.push_back(BlockVerifier::intended(
        slot, model::speakerPresetSchema().block, section, std::string("speaker")));
    std::vector<FieldWrite> writes;
    // No await lies between taking the intended block and this walk, so the writes and the target
    // come from the same values. The "speaker" prefix matches the one given to the block.
    model::forEachField(
        section,
        [&writes](const model::FieldPtr &field, const std::string &path) {
            writes.push_back(FieldWrites::of(*field, QString::fromStdString(path)));
        },
        "speaker");
    int unanswered = 0;
    for (FieldWrite &write : writes) {
        // Checked on each round because the engine can disappear during the previous await, which
        // clears the pointer.
        if (!engine)
            co_return Result<void>::fail(SessionBytes::notConnected());
        // A write without a usable answer may still have landed: the read-back decides.
        const DeviceCommands::Payload reply
            = co_await engine->sendFieldWrite(std::move(write), slot);
        // Errors and empty replies count alike, and the count only feeds the log: with three
        // writes unanswered, the call still succeeds if the slot reads back equal.
        if (!reply || !reply.value())
            ++unanswered;
    }
    if (unanswered > 0)
        qCWarning(lcDevice).noquote()
            << unanswered << "speaker preset writes unanswered; reading back slot" << slot;
    // Success only when the slot holds the section: read back, what differs sent once more,
    // then every path that still differs named.
    const BlockVerifier::WriteCheck check
        = co_await BlockVerifier::verify(engine, std::move(blocks), BlockVerifier::Resend::Fields);
    if (!check.equal())
        co_return Result<void>::fail(check.failureText());
    co_return Result<void>::ok();
}

} // namespace device
