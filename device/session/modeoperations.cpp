/*
 * Moves whole parameter sets between the processor and the session's trees, block by block, and
 * sends lists of single field writes. A mode stands for two sets, one per family, so loading has a
 * sing half and a dance half. Block writes follow one path: intendedBlocks fixes the bytes,
 * sendBlocks sends them without stopping at a silent block, and verifyBlocks reads them back and
 * decides success. The operations are coroutines, and this object or the engine may vanish during
 * a wait, which is why QPointer copies are tested afterwards. m_currentMode, the mode last asked
 * for by a load or save, picks the sets that copyMode and the preset files write.
 */
#include "device/session/modeoperations.h"

#include "device/commands/devicecommands.h"
#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/logging.h"
#include "device/session/fieldwrites.h"
#include "device/session/sessionbytes.h"
#include "device/session/sessiontrees.h"
#include "model/params/blockcodec.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace device {

namespace {

constexpr int kWrittenBlocks = 10; // music … rec2; the system block is never written
// Reads go one block further than writes: index 10, the system block, is decoded into the tree as
// well.
constexpr int kTreeBlocks = 11;

using SessionBytes::notAnswered;
using SessionBytes::notConnected;

// Reads block after block of one set and decodes each into the tree as it arrives; the first
// block without an answer ends the read. owner is checked after each wait, so a tree that
// belonged to an operation destroyed meanwhile is never written to.
QCoro::Task<Result<void>> readSetInto(QPointer<RequestEngine> engine,
    QPointer<ModeOperations> owner, int set, model::ParameterTree *tree)
{
    for (int block = 0; block < kTreeBlocks; ++block) {
        const DeviceCommands::Payload reply
            = co_await DeviceCommands::readModeBlock(engine, set, block);
        if (!owner)
            co_return Result<void>::fail(notAnswered());
        // An engine error passes its own text on; a reply that came back without bytes becomes the
        // not-answered text.
        if (!reply)
            co_return Result<void>::fail(reply.error());
        if (!reply.value())
            co_return Result<void>::fail(notAnswered());
        // The block number is also the section's index under the root. Sections decoded before a
        // later failure keep their new values, so a caller that needs all or nothing passes a tree
        // of its own.
        model::decodeFields(
            SessionBytes::spanOf(*reply.value()), tree->root().at(std::size_t(block)));
    }
    co_return Result<void>::ok();
}

} // namespace

ModeOperations::ModeOperations(
    RequestEngine *engine, DeviceConnection *connection, SessionTrees *trees, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_connection(connection)
    , m_trees(trees)
{ }

bool ModeOperations::connected() const
{
    return m_connection && m_connection->connected();
}

// Mode 3 reads set 3 into the sing tree and set 14 into the dance tree; mode 14 gives the same
// pair, since 14 - 11 = 3.
QCoro::Task<Result<bool>> ModeOperations::loadMode(int mode)
{
    QPointer<ModeOperations> self(this);
    QPointer<RequestEngine> engine = m_engine;
    // Set before the first wait, so singModeNum() and danceModeNum() follow the requested mode
    // even when the read fails.
    m_currentMode = mode;
    // Held in the coroutine's frame, so the suspension spans both reads and ends on every return
    // path.
    HeartbeatSuspension suspension = engine ? engine->suspendHeartbeat() : HeartbeatSuspension();

    const Result<void> sing
        = co_await readSetInto(engine, self, singModeNumOf(mode), &m_trees->singTree());
    if (!self)
        co_return Result<bool>::fail(notAnswered());
    if (!sing)
        co_return Result<bool>::fail(sing.error());
    // The dance set goes into a separate tree, so a read that breaks off halfway leaves the
    // session's dance tree as it was. The sing set above is decoded in place and has no such
    // protection.
    auto fresh = std::make_unique<model::ParameterTree>(model::createParameterTree());
    const Result<void> dance
        = co_await readSetInto(engine, self, danceModeNumOf(mode), fresh.get());
    if (!self)
        co_return Result<bool>::fail(notAnswered());
    if (!dance)
        co_return Result<bool>::fail(dance.error());
    // Both sets are complete here. The new dance tree has to be installed before the trees are
    // adopted and stored() tells listeners that they hold a mode.
    m_trees->installDanceTree(std::move(*fresh));
    m_trees->adoptReplacedTrees();
    Q_EMIT stored();
    co_return Result<bool>::ok(true);
}

// Uses no member after the first wait, so it needs no check of its own: readSetInto already fails
// once this object is gone.
QCoro::Task<Result<model::PresetTrees>> ModeOperations::readStoredMode(int mode)
{
    using Out = Result<model::PresetTrees>;
    QPointer<ModeOperations> self(this);
    QPointer<RequestEngine> engine = m_engine;
    if (!connected() || !engine)
        co_return Out::fail(notConnected());
    HeartbeatSuspension suspension = engine->suspendHeartbeat();
    model::PresetTrees trees { model::createParameterTree(), model::createParameterTree() };
    const Result<void> sing = co_await readSetInto(engine, self, singModeNumOf(mode), &trees.sing);
    if (!sing)
        co_return Out::fail(sing.error());
    const Result<void> dance
        = co_await readSetInto(engine, self, danceModeNumOf(mode), &trees.dance);
    if (!dance)
        co_return Out::fail(dance.error());
    // As a synchronisation would show them.
    SessionTrees::shareWithSing(trees.sing, trees.dance);
    co_return Out::ok(std::move(trees));
}

QCoro::Task<bool> ModeOperations::saveMode(int mode)
{
    if (!connected())
        co_return false;
    m_currentMode = mode;
    const Result<bool> saved = co_await DeviceCommands::saveMode(m_engine, mode);
    // Only an error is logged. An answer of false returns false without a log line, and neither
    // case emits stored().
    if (!saved)
        qCWarning(lcDevice).noquote() << "SaveMode failed:" << saved.error();
    const bool done = saved && saved.value();
    if (done)
        Q_EMIT stored();
    co_return done;
}

QCoro::Task<Result<void>> ModeOperations::sendSingModeValue(int value)
{
    // The write below is built from the value in the tree, so storing has to come first or the old
    // value would be sent.
    m_trees->storeValue("system.singMode", value);
    std::optional<FieldWrite> write = FieldWrites::at(m_trees->singTree(), "system.singMode");
    QPointer<RequestEngine> engine = m_engine;
    if (!engine || !write)
        co_return Result<void>::fail(notConnected());
    const DeviceCommands::Payload reply
        = co_await engine->sendFieldWrite(std::move(*write), engine->deviceMode());
    if (!reply)
        co_return Result<void>::fail(reply.error());
    co_return Result<void>::ok();
}

// With current mode 3 and sing active, singMode goes to 1, blocks 0 to 9 go to set 14, and
// singMode returns to 0. With dance active the target is set 3 and the two values swap.
QCoro::Task<Result<void>> ModeOperations::copyMode()
{
    QPointer<ModeOperations> self(this);
    // Nothing can be copied on the processor without a link; saying so beats a false success.
    if (!connected())
        co_return Result<void>::fail(notConnected());
    // Direction, trees and target set are fixed before the first wait, because sendSingModeValue
    // changes the very value that the direction is read from.
    const bool fromSing = m_trees->singMode() == 0;
    model::ParameterTree &active = m_trees->active();
    model::ParameterTree &other = fromSing ? m_trees->danceTree() : m_trees->singTree();
    // Encoding and decoding carries the values over as bytes, in the same form that the block
    // reads use.
    const model::Bytes bytes = model::encodeFields(active.root());
    model::decodeFields(bytes, other.root());
    Q_EMIT valuesSent();
    const int targetMode = fromSing ? danceModeNum() : singModeNum();

    Result<void> outcome = co_await sendSingModeValue(fromSing ? 1 : 0);
    if (!self)
        co_return outcome;
    // A failed switch skips the block writes but still reaches the restore below.
    if (outcome)
        outcome = co_await writeAllBlocks(other, targetMode);
    if (!self)
        co_return outcome;
    const Result<void> restored = co_await sendSingModeValue(fromSing ? 0 : 1);
    // The earlier failure wins over one from the restore, as it tells why the copy did not happen.
    if (!outcome)
        co_return outcome;
    co_return restored;
}

QCoro::Task<Result<void>> ModeOperations::writeAllBlocks(model::ParameterTree tree, int mode)
{
    QPointer<ModeOperations> self(this);
    std::vector<BlockVerifier::IntendedBlock> blocks = intendedBlocks(tree, mode);
    // Passed as a copy, because the read-back needs the same blocks again. The result of the
    // sending is left to that comparison, so an unanswered block that did arrive still counts as
    // written.
    co_await sendBlocks(blocks);
    if (!self)
        co_return Result<void>::fail(notConnected());
    const BlockVerifier::WriteCheck check = co_await verifyBlocks(std::move(blocks));
    if (!check.equal())
        co_return Result<void>::fail(check.failureText());
    co_return Result<void>::ok();
}

// Here mode is the number of one set, already resolved by singModeNumOf or danceModeNumOf. Each
// block is named prefix plus section, for example "sing." and "music" give "sing.music", so that
// failures from two sets can be told apart.
std::vector<BlockVerifier::IntendedBlock> ModeOperations::intendedBlocks(
    const model::ParameterTree &tree, int mode, const std::string &prefix)
{
    std::vector<BlockVerifier::IntendedBlock> blocks;
    for (int block = 0; block < kWrittenBlocks; ++block) {
        const model::ParamNode &section = tree.root().at(std::size_t(block));
        blocks.push_back(BlockVerifier::intended(
            mode, block, section, prefix + tree.root().nameAt(std::size_t(block))));
    }
    return blocks;
}

// After the first wait this works on its parameter and the local engine pointer alone, so the loop
// does not depend on this object still existing.
QCoro::Task<> ModeOperations::sendBlocks(std::vector<BlockVerifier::IntendedBlock> blocks)
{
    QPointer<RequestEngine> engine = m_engine;
    HeartbeatSuspension suspension = engine ? engine->suspendHeartbeat() : HeartbeatSuspension();
    int unanswered = 0;
    for (const BlockVerifier::IntendedBlock &block : blocks) {
        const DeviceCommands::Payload reply = co_await DeviceCommands::writeModeBlock(
            engine, block.mode, block.block, SessionBytes::toQBytes(block.bytes));
        if (!reply || !reply.value())
            ++unanswered;
    }
    if (unanswered > 0)
        qCWarning(lcDevice).noquote() << unanswered << "block writes unanswered; reading back";
}

QCoro::Task<BlockVerifier::WriteCheck> ModeOperations::verifyBlocks(
    std::vector<BlockVerifier::IntendedBlock> blocks)
{
    QPointer<ModeOperations> self(this);
    BlockVerifier::WriteCheck check = co_await BlockVerifier::verify(
        m_engine, std::move(blocks), BlockVerifier::Resend::WholeBlock);
    // The signal needs a living sender, while the check result is returned either way. It fires
    // when blocks still differ after the resend.
    if (self && !check.equal())
        Q_EMIT self->writeCheckFailed();
    co_return check;
}

// listWriteFields says which fields to send but not their paths, so a walk over the subtree finds
// them by address and supplies the key. The writes therefore go out in walk order, and a field
// listed twice is sent once.
QCoro::Task<Result<void>> ModeOperations::writeFieldList(
    model::ParamNode subtree, std::string name, model::WriteSelection selection)
{
    Q_EMIT valuesSent();
    const std::vector<model::FieldPtr> fields = model::listWriteFields(subtree, selection);
    std::unordered_set<const model::ParamField *> wanted;
    for (const model::FieldPtr &field : fields)
        wanted.insert(field.get());
    std::vector<FieldWrite> writes;
    model::forEachField(
        subtree,
        [&writes, &wanted](const model::FieldPtr &field, const std::string &path) {
            if (wanted.count(field.get()))
                writes.push_back(FieldWrites::of(*field, QString::fromStdString(path)));
        },
        name);
    co_return co_await sendWrites(std::move(writes));
}

QCoro::Task<Result<void>> ModeOperations::writeAllFields(model::ParamNode subtree, std::string name)
{
    Q_EMIT valuesSent();
    std::vector<FieldWrite> writes;
    model::forEachField(
        subtree,
        [&writes](const model::FieldPtr &field, const std::string &path) {
            writes.push_back(FieldWrites::of(*field, QString::fromStdString(path)));
        },
        name);
    co_return co_await sendWrites(std::move(writes));
}

// An empty list succeeds without sending. After a failure the writes already sent stay in force;
// nothing is rolled back.
QCoro::Task<Result<void>> ModeOperations::sendWrites(std::vector<FieldWrite> writes)
{
    QPointer<RequestEngine> engine = m_engine;
    for (FieldWrite &write : writes) {
        // Tested on each turn because the engine may have been destroyed while the previous write
        // was awaited.
        if (!engine)
            co_return Result<void>::fail(notConnected());
        // The target mode is asked for anew with each write, so it follows a change of the running
        // mode within the list.
        const DeviceCommands::Payload reply
            = co_await engine->sendFieldWrite(std::move(write), engine->deviceMode());
        if (!reply)
            co_return Result<void>::fail(reply.error());
    }
    co_return Result<void>::ok();
}

int ModeOperations::runningMode() const
{
    return m_engine ? m_engine->deviceMode() : m_currentMode;
}

bool ModeOperations::isRunning(int mode) const
{
    // Compares sing set numbers, so either number of a pair matches: with 14 running, mode 3 gives
    // 3 == 3.
    return singModeNumOf(mode) == singModeNumOf(runningMode());
}

// Taking mode 5 into running mode 2 reads sets 5 and 16 and writes sets 2 and 13. Both reads
// finish before the first write, so a failed read leaves the running sets untouched.
QCoro::Task<Result<void>> ModeOperations::takeIntoRunning(int mode)
{
    QPointer<ModeOperations> self(this);
    QPointer<RequestEngine> engine = m_engine;
    if (!connected() || !engine)
        co_return Result<void>::fail(notConnected());
    // Taken once, so the writes and the final reload aim at the same mode even if the engine
    // reports another one later.
    const int running = engine->deviceMode();
    std::vector<BlockVerifier::IntendedBlock> blocks;
    {
        HeartbeatSuspension suspension = engine->suspendHeartbeat();
        model::ParameterTree sing = model::createParameterTree();
        model::ParameterTree dance = model::createParameterTree();
        const Result<void> readSing
            = co_await readSetInto(engine, self, singModeNumOf(mode), &sing);
        if (!readSing)
            co_return readSing;
        const Result<void> readDance
            = co_await readSetInto(engine, self, danceModeNumOf(mode), &dance);
        if (!readDance)
            co_return readDance;
        // The bytes are fixed here because both trees end with this scope; the blocks outlive them
        // for sending and comparing.
        blocks = intendedBlocks(sing, singModeNumOf(running), "sing.");
        for (BlockVerifier::IntendedBlock &block :
            intendedBlocks(dance, danceModeNumOf(running), "dance."))
            blocks.push_back(std::move(block));
    }
    if (!self)
        co_return Result<void>::fail(notConnected());
    co_await sendBlocks(blocks);
    if (!self)
        co_return Result<void>::fail(notConnected());
    const BlockVerifier::WriteCheck check = co_await verifyBlocks(std::move(blocks));
    if (!self)
        co_return Result<void>::fail(notConnected());
    // Reloaded from the running mode whatever the check found: the screens show what plays.
    const Result<bool> reloaded = co_await loadMode(running);
    // A failed check is reported ahead of a failed reload, since it names the sections that did
    // not arrive.
    if (!check.equal())
        co_return Result<void>::fail(check.failureText());
    if (!reloaded)
        co_return Result<void>::fail(reloaded.error());
    co_return Result<void>::ok();
}

// Reading the running mode just refreshes the trees. Another mode first has to be written over the
// running sets, or the screens would show values that are not playing.
QCoro::Task<SessionOutcome> ModeOperations::handleReadMode(int mode)
{
    if (isRunning(mode)) {
        const Result<bool> loaded = co_await loadMode(mode);
        if (!loaded)
            qCWarning(lcDevice).noquote() << "mode read failed:" << loaded.error();
        co_return loaded ? SessionOutcome::ReadSucceeded : SessionOutcome::ReadFailed;
    }
    const Result<void> taken = co_await takeIntoRunning(mode);
    if (!taken)
        qCWarning(lcDevice).noquote() << "mode read into the running mode failed:" << taken.error();
    co_return taken ? SessionOutcome::ReadSucceeded : SessionOutcome::ReadFailed;
}

QCoro::Task<SessionOutcome> ModeOperations::handleWriteMode(int mode)
{
    // Tested before saveMode, so a refused guest leaves m_currentMode unchanged too.
    if (m_trees->fieldValue("system.sysAuthorityCtrl") == 0)
        co_return SessionOutcome::GuestSave;
    const bool saved = co_await saveMode(mode);
    co_return saved ? SessionOutcome::WriteSucceeded : SessionOutcome::WriteFailed;
}

} // namespace device
