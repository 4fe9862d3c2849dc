/*
 * Carries presets between files on disk and the session: file bytes pass through the model's
 * preset readers and writers, and an opened profile goes on into the trees and the processor.
 * Opening runs in two stages, first reading and parsing without touching the session, then
 * afterProfileOpened, which fills the trees and sends both sets through ModeOperations. The two
 * handle methods wrap these stages and turn results into reports for the user. Speaker presets use
 * the same file helpers but stop at the parsed section.
 */
#include "device/session/presetfiles.h"

#include "device/logging.h"
#include "device/session/fileaccess.h"
#include "device/session/modeoperations.h"
#include "device/session/sessionbytes.h"
#include "device/session/sessiontrees.h"
#include "model/params/fieldcopy.h"

namespace device {

PresetFiles::PresetFiles(
    FileAccess *files, SessionTrees *trees, ModeOperations *modes, QObject *parent)
    : QObject(parent)
    , m_files(files)
    , m_trees(trees)
    , m_modes(modes)
{ }

// Takes the encoder's result rather than plain bytes, so a failed encoding is passed on here
// before any file is opened for writing.
QCoro::Task<Result<void>> PresetFiles::saveUserFile(QString path, Result<model::Bytes> bytes)
{
    if (!bytes)
        co_return Result<void>::fail(bytes.error());
    if (!m_files)
        co_return Result<void>::fail(SessionBytes::noFileAccess());
    co_return co_await m_files->saveFile(std::move(path), SessionBytes::toQBytes(bytes.value()));
}

QCoro::Task<Result<model::Bytes>> PresetFiles::readUserFile(QString path)
{
    if (!m_files)
        co_return Result<model::Bytes>::fail(SessionBytes::noFileAccess());
    // The size limit goes along with the read, so an oversized file is refused before its bytes
    // reach a parser.
    const Result<QByteArray> bytes
        = co_await m_files->readFile(std::move(path), qint64(model::kMaxPresetFile));
    if (!bytes)
        co_return Result<model::Bytes>::fail(bytes.error());
    co_return Result<model::Bytes>::ok(SessionBytes::toBytes(bytes.value()));
}

QCoro::Task<Result<void>> PresetFiles::saveProfile(QString path)
{
    co_return co_await saveUserFile(
        std::move(path), model::writePresetFile(m_trees->singTree(), m_trees->danceTree()));
}

QCoro::Task<Result<model::PresetTrees>> PresetFiles::openProfile(QString path)
{
    const Result<model::Bytes> bytes = co_await readUserFile(std::move(path));
    if (!bytes)
        co_return Result<model::PresetTrees>::fail(bytes.error());
    co_return model::readPresetFile(bytes.value());
}

// The value tells how far it got: false means the trees took the preset but nothing was sent for
// lack of a link, true means both sets were read back equal. A failure after sending leaves the
// preset's values in the trees.
QCoro::Task<Result<bool>> PresetFiles::afterProfileOpened(model::PresetTrees opened)
{
    QPointer<PresetFiles> self(this);
    model::copyFields(m_trees->singTree().root(), opened.sing.root());
    model::copyFields(m_trees->danceTree().root(), opened.dance.root());
    // Done before the announcement, so listeners that read the trees on it find the custom reverb
    // already refreshed.
    m_trees->refreshCustomReverb();
    m_trees->announceTreeReplaced();
    QPointer<ModeOperations> modes = m_modes;
    if (!modes || !modes->connected())
        co_return Result<bool>::ok(false);
    // With current mode 2 these are sets 2 and 13. They are fixed before the first wait, so a mode
    // loaded meanwhile cannot redirect the blocks.
    const int singSet = modes->singModeNum();
    const int danceSet = modes->danceModeNum();
    // Both sets are sent whole even when a block goes unanswered, then read back together, so
    // a failure names each section that was and was not written.
    std::vector<BlockVerifier::IntendedBlock> blocks
        = ModeOperations::intendedBlocks(opened.sing, singSet, "sing.");
    for (BlockVerifier::IntendedBlock &block :
        ModeOperations::intendedBlocks(opened.dance, danceSet, "dance."))
        blocks.push_back(std::move(block));
    co_await modes->sendBlocks(blocks);
    // Either object may have gone while the blocks were sent, and the read-back runs through
    // modes.
    if (!self || !modes)
        co_return Result<bool>::fail(SessionBytes::notConnected());
    const BlockVerifier::WriteCheck check = co_await modes->verifyBlocks(std::move(blocks));
    if (!check.equal())
        co_return Result<bool>::fail(check.failureText());
    // Announced only after an equal read-back, when the processor's sets are known to match the
    // preset.
    if (self)
        Q_EMIT self->stored();
    co_return Result<bool>::ok(true);
}

QCoro::Task<SessionReport> PresetFiles::handleSaveProfile(QString path)
{
    const Result<void> saved = co_await saveProfile(std::move(path));
    if (!saved) {
        qCWarning(lcDevice).noquote() << "preset save failed:" << saved.error();
        co_return SessionReport { SessionOutcome::SaveFailed, saved.error() };
    }
    co_return SessionReport { SessionOutcome::SaveSucceeded, {} };
}

QCoro::Task<SessionReport> PresetFiles::handleOpenProfile(QString path)
{
    QPointer<PresetFiles> self(this);
    Result<model::PresetTrees> opened = co_await openProfile(std::move(path));
    if (!opened) {
        qCWarning(lcDevice).noquote() << "preset open failed:" << opened.error();
        co_return SessionReport { SessionOutcome::OpenFailed, opened.error() };
    }
    if (!self)
        co_return SessionReport { SessionOutcome::OpenFailed, SessionBytes::notConnected() };
    // Taking the file into the screens alone would show values the processor does not play.
    if (!m_modes || !m_modes->connected()) {
        qCWarning(lcDevice).noquote() << "preset open refused:" << SessionBytes::notConnected();
        co_return SessionReport { SessionOutcome::OpenFailed, SessionBytes::notConnected() };
    }
    const Result<bool> applied = co_await afterProfileOpened(std::move(opened.value()));
    // A value of false is a success for afterProfileOpened but not for the user, so it is reported
    // as a missing connection.
    if (!applied || !applied.value()) {
        const QString reason = applied ? SessionBytes::notConnected() : applied.error();
        qCWarning(lcDevice).noquote() << "preset send failed:" << reason;
        co_return SessionReport { SessionOutcome::OpenFailed, reason };
    }
    co_return SessionReport { SessionOutcome::OpenSucceeded, {} };
}

// Hands the parsed section to the caller; neither the trees nor the processor change here.
QCoro::Task<Result<model::ParamNode>> PresetFiles::openSpeakerEffect(QString path)
{
    const Result<model::Bytes> bytes = co_await readUserFile(std::move(path));
    if (!bytes)
        co_return Result<model::ParamNode>::fail(bytes.error());
    co_return model::readSpeakerPresetFile(bytes.value());
}

QCoro::Task<Result<void>> PresetFiles::saveSpeakerEffect(QString path, model::ParamNode section)
{
    co_return co_await saveUserFile(std::move(path), model::writeSpeakerPresetFile(section));
}

} // namespace device
