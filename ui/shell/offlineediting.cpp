/*
 * Opens, saves and hands over preset files for a window that may be editing one offline.
 * setDocument() supplies the path and the file's bytes; a path that is not empty makes the window
 * offline, and its suffix picks the route: the session's two trees for a preset, a read of the
 * speaker slot for a speaker preset. Save and Save As go through writeTo(), which refreshes the
 * kept bytes, since the next rewrite starts from them. Other files open in new windows through
 * startWindow(). After an await, a QPointer to this shows whether the members may still be
 * touched.
 */
#include "ui/shell/offlineediting.h"

#include "device/connection/deviceconnection.h"
#include "device/session/deviceservice.h"
#include "device/session/qtfileaccess.h"
#include "model/presets/filestore.h"
#include "model/presets/presetfile.h"
#include "model/presets/presetrewrite.h"
#include "ui/base/logging.h"
#include "ui/dialogs/comparedialog.h"
#include "ui/text/failuretext.h"
#include "ui/text/text.h"

#include <QFileInfo>

namespace ui {

namespace {

// Adds a suffix only to a name that has none: "song" becomes "song.sp", or "song.se" for a speaker
// preset, while "song.v2" already has the suffix "v2" and stays as typed.
QString withSuffix(const QString &path, bool speakerPreset = false)
{
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + (speakerPreset ? u".se" : u".sp");
}

// Made outside the coroutine: GCC 12 mishandles a braced list of placeholders inside one.
QString discardQuestion(int unsaved, const QString &file)
{
    return text::text(u"offline.discardQuestion",
        { { QStringLiteral("count"), QString::number(unsaved) },
            { QStringLiteral("file"), file } });
}

} // namespace

OfflineEditing::OfflineEditing(device::DeviceService &service, device::DeviceConnection &connection,
    Platform &platform, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_connection(&connection)
    , m_platform(platform)
    , m_dialogParent(dialogParent)
{ }

// Until this gives a path, save() and saveAs() return false and sendToProcessor() only reports
// that there is no file. The connection is told the bare file name, without its folder.
void OfflineEditing::setDocument(const QString &path, model::Bytes original)
{
    m_path = path;
    m_original = std::move(original);
    if (m_connection)
        m_connection->setOfflineFile(QFileInfo(path).fileName());
}

bool OfflineEditing::isPresetFileName(const QString &path)
{
    // The case of the suffix does not matter, so "A.SP" passes. Speaker presets pass too: code
    // that has to tell the two kinds apart asks isSpeakerPresetFileName().
    return QFileInfo(path).suffix().compare(u"sp", Qt::CaseInsensitive) == 0
        || isSpeakerPresetFileName(path);
}

bool OfflineEditing::isSpeakerPresetFileName(const QString &path)
{
    return QFileInfo(path).suffix().compare(u"se", Qt::CaseInsensitive) == 0;
}

// The path is taken by value because the coroutine suspends at the slot read: a reference to the
// caller's string could dangle by the time the file is written.
QCoro::Task<bool> OfflineEditing::writeSpeakerPresetTo(QString path)
{
    QPointer<OfflineEditing> self(this);
    // The panel's band edits go straight to the slot: the slot is what the file holds now.
    const device::Result<std::optional<model::ParamNode>> slot
        = co_await m_service->speakerSlots().readSpeakerPreset(kSpeakerFileSlot);
    if (!self || !m_service)
        co_return false;
    // A failed read, an empty slot and a failed write all end as one error result, reported by the
    // single branch below. The order of the tests matters: the optional may be looked at only once
    // the read is known to have succeeded, and **slot only once the optional is known to be
    // filled.
    const model::Result<void> saved = !slot ? model::Result<void>(model::Error { slot.error() })
        : !slot.value() ? model::Result<void>(model::Error { QStringLiteral("bytes is null") })
                        : model::saveRewrittenSpeakerPresetFile(
                            device::QtFileAccess::localPath(path), m_original, **slot);
    if (!saved) {
        qCWarning(lcUi).noquote() << "Saving the speaker preset file failed:" << saved.error();
        Q_EMIT messageRequested(
            Platform::MessageKind::Plain, text::withReason(u"msg.saveProfile.fail", saved.error()));
        co_return false;
    }
    // unsavedCount() compares the slot with these bytes, so they have to follow the file: with the
    // old ones kept, an edit just saved would still count as unsaved.
    if (auto written
        = model::readWholeFile(device::QtFileAccess::localPath(path), model::kMaxPresetFile))
        m_original = std::move(*written);
    Q_EMIT messageRequested(Platform::MessageKind::Plain, QStringLiteral("offline.saved"));
    co_return true;
}

QCoro::Task<bool> OfflineEditing::writeTo(QString path)
{
    if (!m_service)
        co_return false;
    if (editsSpeakerPreset())
        co_return co_await writeSpeakerPresetTo(path);
    // A copy of the processor's state has no file of its own yet: it is written whole.
    const std::filesystem::path local = device::QtFileAccess::localPath(path);
    const model::Result<void> saved = m_original.empty()
        ? model::savePresetFile(local, m_service->singTree(), m_service->danceTree())
        : model::saveRewrittenPresetFile(
            local, m_original, m_service->singTree(), m_service->danceTree());
    if (!saved) {
        qCWarning(lcUi).noquote() << "Saving the preset file failed:" << saved.error();
        Q_EMIT messageRequested(
            Platform::MessageKind::Plain, text::withReason(u"msg.saveProfile.fail", saved.error()));
        co_return false;
    }
    // What the file now holds is the form a later save keeps.
    if (auto written = model::readWholeFile(local, model::kMaxPresetFile))
        m_original = std::move(*written);
    // Reached only after a successful write, so a failed save leaves the count as it was and
    // mayDiscard() still asks.
    m_service->unsavedChanges().markStored();
    Q_EMIT messageRequested(Platform::MessageKind::Plain, QStringLiteral("offline.saved"));
    co_return true;
}

QCoro::Task<bool> OfflineEditing::save()
{
    if (!isOffline())
        co_return false;
    co_return co_await writeTo(m_path);
}

QCoro::Task<bool> OfflineEditing::saveAs()
{
    QPointer<OfflineEditing> self(this);
    if (!isOffline())
        co_return false;
    const bool speakerPreset = editsSpeakerPreset();
    const std::optional<QString> chosen
        = co_await m_platform.saveFileName(m_dialogParent, text::text(u"menu.file.saveFileAs"),
            speakerPreset ? QStringLiteral("Speaker effect(*.se)") : presetFilter());
    if (!self || !chosen)
        co_return false;
    const QString path = withSuffix(*chosen, speakerPreset);
    // The write is awaited before self is tested, because this object may go away during that very
    // await.
    if (!co_await writeTo(path) || !self)
        co_return false;
    // The window moves to the new file only once it is written: after a cancelled dialog or a
    // failed write it still edits the old one.
    m_path = path;
    if (m_connection)
        m_connection->setOfflineFile(QFileInfo(path).fileName());
    co_return true;
}

QCoro::Task<int> OfflineEditing::unsavedCount()
{
    if (!m_service)
        co_return 0;
    if (!editsSpeakerPreset())
        co_return m_service->unsavedChanges().count();
    // The speaker effect panel's edits go to the slot, not to the two trees the count follows:
    // the slot is compared with the file as last read or saved, field by field.
    QPointer<OfflineEditing> self(this);
    const device::Result<std::optional<model::ParamNode>> slot
        = co_await m_service->speakerSlots().readSpeakerPreset(kSpeakerFileSlot);
    if (!self)
        co_return 0;
    const model::Result<model::ParamNode> saved = model::readSpeakerPresetFile(m_original);
    // A slot that cannot be read may hold anything: it counts as one edit, so closing asks.
    if (!slot || !slot.value() || !saved)
        co_return 1;
    // A slot that differs from the file in two fields gives 2. A field changed and then set back
    // gives 0, as values are compared and not the edits counted.
    int differing = 0;
    model::forEachField(**slot, [&](const model::FieldPtr &field, const std::string &path) {
        // The walk names the section's fields from its own (empty) name: ".eq.2".
        const std::string_view below = std::string_view(path).substr(path.starts_with('.') ? 1 : 0);
        const model::FieldPtr before = saved->fieldAt(below);
        // A field the file does not have counts as an edit; this test also comes first so that a
        // null field is never encoded.
        if (!before
            || model::encodeFields(model::ParamNode(field))
                != model::encodeFields(model::ParamNode(before)))
            ++differing;
    });
    co_return differing;
}

// The caller needs an answer at once, but the slot read finishes later: the close is refused now,
// and exit(0) ends the program if mayDiscard() agrees. With this object as context, the callback
// is dropped when the object goes first.
bool OfflineEditing::closeOrAsk()
{
    QCoro::connect(mayDiscard(), this, [this](bool discard) {
        if (discard)
            m_platform.exit(0);
    });
    return false;
}

QCoro::Task<bool> OfflineEditing::mayDiscard()
{
    if (!isOffline())
        co_return true;
    QPointer<OfflineEditing> self(this);
    const int unsaved = co_await unsavedCount();
    // With the object gone there is nothing left to ask about; editFile() tests its own QPointer
    // before it acts on this answer.
    if (!self || unsaved == 0)
        co_return true;
    const QString question = discardQuestion(unsaved, QFileInfo(m_path).fileName());
    co_return co_await m_platform.askYesNo(m_dialogParent, question);
}

bool OfflineEditing::startWindow(const QStringList &arguments)
{
    // A starter that was not set counts as a failed start, and calling an empty std::function
    // would throw. The failure is reported here, so callers need no message of their own.
    if (m_startWindow && m_startWindow(arguments))
        return true;
    Q_EMIT messageRequested(Platform::MessageKind::Plain, QStringLiteral("offline.windowFailed"));
    return false;
}

QCoro::Task<> OfflineEditing::editFile(QString path)
{
    QPointer<OfflineEditing> self(this);
    if (path.isEmpty()) {
        const std::optional<QString> chosen = co_await m_platform.openFileName(m_dialogParent,
            text::text(u"menu.file.editPresetFile"),
            presetFilter() + QStringLiteral(";;Speaker effect(*.se)"));
        if (!self || !chosen)
            co_return;
        path = *chosen;
    }
    // The file is checked here, so a file that does not open says why in this window.
    const std::filesystem::path local = device::QtFileAccess::localPath(path);
    QString failure;
    if (isSpeakerPresetFileName(path)) {
        if (const auto opened = model::openSpeakerPresetFile(local); !opened)
            failure = opened.error();
    } else if (const auto opened = model::openPresetFile(local); !opened) {
        failure = opened.error();
    }
    if (!failure.isEmpty()) {
        Q_EMIT messageRequested(
            Platform::MessageKind::Plain, text::withReason(u"offline.openFailed", failure));
        co_return;
    }
    // Asked only after the file has opened without error, so a bad file never makes the user give
    // up edits for nothing.
    const bool discard = co_await mayDiscard();
    if (!self || !discard)
        co_return;
    // The new window starts before this one ends: if the start fails, this window stays open with
    // its edits. A window that is not offline stays open in either case.
    if (startWindow({ path }) && isOffline())
        m_platform.exit(0);
}

QCoro::Task<> OfflineEditing::sendToProcessor()
{
    QPointer<OfflineEditing> self(this);
    // A speaker preset goes to a processor's slot from the speaker effect panel of a linked
    // window (Open, then Write).
    if (!isOffline() || editsSpeakerPreset()) {
        Q_EMIT messageRequested(Platform::MessageKind::Plain, QStringLiteral("offline.noFile"));
        co_return;
    }
    // What is sent is the file: unsaved edits are saved first, or nothing is sent.
    if (m_service && m_service->unsavedChanges().count() > 0) {
        const bool saveFirst
            = co_await m_platform.askYesNo(m_dialogParent, text::text(u"offline.saveBeforeSend"));
        if (!self || !saveFirst)
            co_return;
        const bool saved = co_await save();
        if (!self || !saved)
            co_return;
    }
    // Only the path is handed over, so edits still held in the session would not reach the new
    // window.
    startWindow({ QStringLiteral("--send"), m_path });
}

QCoro::Task<> OfflineEditing::openStateAsFile()
{
    QPointer<OfflineEditing> self(this);
    if (!m_service || !m_service->connected()) {
        Q_EMIT messageRequested(Platform::MessageKind::Plain,
            text::withReason(u"msg.saveProfile.fail", text::text(u"disconnected")));
        co_return;
    }
    const std::optional<QString> chosen = co_await m_platform.saveFileName(
        m_dialogParent, text::text(u"menu.file.stateAsFile"), presetFilter());
    // The session may end while the dialog is open, which turns the QPointer null, hence the
    // second test. The trees are read after the dialog, so the file gets the state of that moment,
    // not of when the command was chosen.
    if (!self || !chosen || !m_service)
        co_return;
    const QString path = withSuffix(*chosen);
    const model::Result<void> saved = model::savePresetFile(
        device::QtFileAccess::localPath(path), m_service->singTree(), m_service->danceTree());
    if (!saved) {
        Q_EMIT messageRequested(
            Platform::MessageKind::Plain, text::withReason(u"msg.saveProfile.fail", saved.error()));
        co_return;
    }
    // This window's own path and bytes stay untouched; the copy is edited in the window started
    // here.
    startWindow({ path });
}

// Returns before side B is filled: setSource() runs on with the dialog as its context, and its
// result is not used. Null when the session is gone.
CompareDialog *OfflineEditing::compareWithFile(const QString &path)
{
    if (!m_service)
        return nullptr;
    auto *dialog = new CompareDialog(*m_service, m_platform, m_service->backups(), m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    QCoro::connect(dialog->setSource(CompareDialog::kSideB, CompareDialog::Source::Preset, 0, path),
        dialog, [](bool) {});
    return dialog;
}

} // namespace ui
