/*
 * Runs the menu's longer actions as coroutines that wait for dialogs and the session without
 * blocking the UI thread. Each flow asks first, then works, then reports through signals, and the
 * request methods start it for callers that do not await. This object or the session may go during
 * a wait, so the flows hold a guarded pointer to themselves and test it, and the session where
 * they still need it, before going on. Exit and the window's close share one question about
 * unsaved fields.
 */
#include "ui/shell/menuflows.h"

#include "device/connection/deviceconnection.h"
#include "device/session/deviceservice.h"
#include "device/session/sessionoutcome.h"
#include "ui/base/logging.h"
#include "ui/dialogs/backupgate.h"
#include "ui/dialogs/comparedialog.h"
#include "ui/shell/offlineediting.h"
#include "ui/shell/statusstrip.h"
#include "ui/text/failuretext.h"
#include "ui/text/text.h"

namespace ui {

MenuFlows::MenuFlows(
    device::DeviceService &service, Platform &platform, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_platform(platform)
    , m_dialogParent(dialogParent)
{ }

QCoro::Task<> MenuFlows::openProfile()
{
    // Taken before the first wait, because the coroutine can resume after this object is gone;
    // from then on members may be touched only once self has been tested.
    QPointer<MenuFlows> self(this);
    if (!m_service)
        co_return;
    // A file opened without a link would reach neither the processor nor, truthfully, the
    // screens: the refusal names the link's state before any file is asked for.
    if (!m_service->connected()) {
        Q_EMIT messageRequested(Platform::MessageKind::Plain,
            text::withReason(device::messageKey(device::SessionOutcome::OpenFailed),
                text::text(u"disconnected")));
        co_return;
    }
    const std::optional<QString> path = co_await m_platform.openFileName(
        m_dialogParent, text::text(u"menu.file.openProfile"), presetFilter());
    // No path, as when the file dialog gives none, ends the flow without a message.
    if (!self || !path || !m_service)
        co_return;
    if (m_previewBeforeOpen) {
        // The file is read (nothing changes) and compared with the processor first.
        device::Result<model::PresetTrees> opened = co_await m_service->openProfile(*path);
        if (!self || !m_service)
            co_return;
        if (!opened) {
            Q_EMIT messageRequested(Platform::MessageKind::Plain,
                reportText({ device::SessionOutcome::OpenFailed, opened.error() }));
            co_return;
        }
        // The dialog deletes itself on closing, so only the returned choice is used after the
        // wait.
        QPointer<CompareDialog> dialog
            = new CompareDialog(*m_service, m_platform, m_service->backups(), m_dialogParent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setIncoming(
            opened.value().sing, opened.value().dance, CompareDialog::Source::Preset, *path);
        const CompareDialog::Choice choice
            = co_await dialog->preview(QStringLiteral("preset-load"));
        // Only the choice of all rows goes on to send the file; after a cancel or a partial choice
        // nothing more is sent from here.
        if (!self || !m_service || choice != CompareDialog::Choice::All)
            co_return;
    }
    // The overlay is asked for only now, after the dialogs, and closed below whether the report is
    // a success or a failure. The session gets the path again, not the trees read for the preview.
    Q_EMIT loadingRequested(QStringLiteral("msg.syncing_data"));
    const device::SessionReport report = co_await m_service->presetFiles().handleOpenProfile(*path);
    if (!self)
        co_return;
    Q_EMIT messageRequested(Platform::MessageKind::Plain, reportText(report));
    Q_EMIT loadingCloseRequested();
}

QCoro::Task<> MenuFlows::saveProfile()
{
    QPointer<MenuFlows> self(this);
    // Unlike openProfile(), this asks for the file without testing the link.
    const std::optional<QString> path = co_await m_platform.saveFileName(
        m_dialogParent, text::text(u"menu.file.saveProfile"), presetFilter());
    if (!self || !path || !m_service)
        co_return;
    const device::SessionReport report = co_await m_service->presetFiles().handleSaveProfile(*path);
    if (self)
        Q_EMIT messageRequested(Platform::MessageKind::Plain, reportText(report));
}

QString MenuFlows::reportText(const device::SessionReport &report)
{
    const QString key = device::messageKey(report.outcome);
    // Without a reason the bare key is returned, so receivers of messageRequested get either a key
    // or a message with its reason.
    return report.reason.isEmpty() ? key : text::withReason(key, report.reason);
}

QString MenuFlows::copyModeQuestion() const
{
    QString src = text::text(u"sing");
    QString dst = text::text(u"dance");
    // The question starts as sing to dance; a singMode() of 1 turns it into dance to sing. Without
    // a session it stays sing to dance.
    if (m_service && m_service->singMode() == 1)
        std::swap(src, dst);
    return text::text(u"msg.copy_mode_confirm",
        { { QStringLiteral("src"), src }, { QStringLiteral("dst"), dst } });
}

QCoro::Task<> MenuFlows::copyMode()
{
    QPointer<MenuFlows> self(this);
    const bool yes = co_await m_platform.askYesNo(m_dialogParent, copyModeQuestion());
    if (!self || !yes || !m_service)
        co_return;
    // Comes after the Yes and before the overlay, since it may ask a question of its own; false
    // ends the flow with nothing copied.
    const bool backedUp = co_await backUpOrAsk(
        m_service->backups(), m_platform, m_dialogParent, QStringLiteral("copy-mode"));
    if (!self || !backedUp || !m_service)
        co_return;
    Q_EMIT loadingRequested(QStringLiteral("msg.copying_mode"));
    const device::Result<void> copied = co_await m_service->copyMode();
    if (!self)
        co_return;
    if (copied) {
        Q_EMIT noticeRequested(QStringLiteral("msg.copy_mode_success"));
    } else {
        // The error's text goes to the log only; the notice shows the general failure message.
        qCWarning(lcUi).noquote() << "copy mode failed:" << copied.error();
        Q_EMIT noticeRequested(QStringLiteral("msg.copy_mode_failed"));
    }
    Q_EMIT loadingCloseRequested();
}

QString MenuFlows::aboutText() const
{
    device::BuildVersionInfo build;
    if (m_service)
        build = m_service->buildInfo().buildVersionInfo();
    QStringList lines { device::BuildInfo::productName(),
        QStringLiteral("Date: ") + build.buildDate, QStringLiteral("Build: ") + build.hash,
        QStringLiteral("MZ350 Control: an installer's tool for the MZ350 processor.") };
    // Our addition: what the program is linked to, so a simulator is never taken for a unit.
    if (m_connection && m_connection->linkIdentity().linked())
        lines << text::text(u"status.aboutLink",
            { { QStringLiteral("link"), StatusStrip::linkText(m_connection->linkIdentity()) } });
    return lines.join(QLatin1Char('\n'));
}

void MenuFlows::showAbout()
{
    // The task is tied to this object with nothing left to do at its end; the call returns while
    // the box is still open.
    QCoro::connect(
        m_platform.showMessage(m_dialogParent, Platform::MessageKind::Plain, aboutText()), this,
        [] {});
}

void MenuFlows::setOfflineEditing(OfflineEditing *offline)
{
    m_offline = offline;
}

void MenuFlows::exit()
{
    if (m_offline && m_offline->editsSpeakerPreset()) {
        // The answer matters only to a closing window, so it is dropped here.
        static_cast<void>(m_offline->closeOrAsk());
        return;
    }
    // A session that has already gone counts as nothing unsaved, and the program ends without a
    // question.
    const int unsaved = m_service ? m_service->unsavedChanges().count() : 0;
    if (unsaved == 0) {
        m_platform.exit(0);
        return;
    }
    QCoro::connect(exitAfterAsking(unsaved), this, [] {});
}

bool MenuFlows::closeOrAsk()
{
    if (m_offline && m_offline->editsSpeakerPreset())
        return m_offline->closeOrAsk();
    const int unsaved = m_service ? m_service->unsavedChanges().count() : 0;
    if (unsaved == 0)
        return true;
    // The question is only started here and false is returned at once. A later Yes ends the
    // program through the platform, not by closing the window a second time.
    QCoro::connect(exitAfterAsking(unsaved), this, [] {});
    return false;
}

QString MenuFlows::exitQuestion(int unsaved)
{
    return text::text(
        u"msg.exit_unsaved", { { QStringLiteral("count"), QString::number(unsaved) } });
}

QCoro::Task<> MenuFlows::exitAfterAsking(int unsaved)
{
    // The count is the one taken when the question was started: with 3 unsaved fields it names 3,
    // even if that number changes while the box is open.
    QPointer<MenuFlows> self(this);
    // Our addition: what is lost is named before the program ends.
    const QString question = exitQuestion(unsaved);
    const bool yes = co_await m_platform.askYesNo(m_dialogParent, question);
    if (self && yes)
        m_platform.exit(0);
}

void MenuFlows::requestOpenProfile()
{
    QCoro::connect(openProfile(), this, [] {});
}

void MenuFlows::compare()
{
    if (!m_service)
        return;
    auto *dialog = new CompareDialog(*m_service, m_platform, m_service->backups(), m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MenuFlows::compareWithBackup(const QString &path)
{
    if (!m_service)
        return;
    auto *dialog = new CompareDialog(*m_service, m_platform, m_service->backups(), m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog is the context here, so the callback goes with it when it closes. The backup is
    // put on side B of the dialog opened above.
    QCoro::connect(dialog->setSource(CompareDialog::kSideB, CompareDialog::Source::Backup, 0, path),
        dialog, [](bool) {});
}

void MenuFlows::restoreBackup(const QString &path)
{
    if (!m_service)
        return;
    auto *dialog = new CompareDialog(*m_service, m_platform, m_service->backups(), m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // No open() here, unlike in the two compares: the dialog is handed to previewRestore(), and
    // the choice it returns needs no further step.
    QCoro::connect(dialog->previewRestore(path), dialog, [](CompareDialog::Choice) {});
}

void MenuFlows::requestSaveProfile()
{
    QCoro::connect(saveProfile(), this, [] {});
}

void MenuFlows::requestCopyMode()
{
    QCoro::connect(copyMode(), this, [] {});
}

} // namespace ui
