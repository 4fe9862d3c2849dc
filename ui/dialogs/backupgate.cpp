/*
 * Guards a flow's first write with a backup: a saved one lets the flow go on, a failed one leaves
 * the answer to the user. backupGateOf() packs the same step into a callable that finds the backup
 * service each time it runs.
 */
#include "ui/dialogs/backupgate.h"

#include "device/session/deviceservice.h"
#include "ui/base/logging.h"
#include "ui/base/platform.h"
#include "ui/text/failuretext.h"
#include "ui/text/text.h"

namespace ui {

namespace {

QString goOnQuestion(const QString &reason)
{
    return text::text(
        u"backup.failedGoOn", { { QStringLiteral("reason"), text::reasonText(reason) } });
}

} // namespace

// The coroutine keeps its own copies of action and parent, but backups and platform must outlive
// it.
QCoro::Task<bool> backUpOrAsk(device::BackupBeforeAction *backups, Platform &platform,
    QPointer<QWidget> parent, QString action, std::optional<int> storedMode)
{
    if (!backups)
        co_return true;
    const device::Result<QString> saved = co_await backups->backUp(action, storedMode);
    if (saved) {
        qCInfo(lcUi).noquote() << "backup before" << action << "saved as" << *saved;
        co_return true;
    }
    qCWarning(lcUi).noquote() << "no backup before" << action << ":" << saved.error();
    // Made before the co_await: GCC 12 cannot keep a u"" array alive across one.
    const QString question = goOnQuestion(saved.error());
    co_return co_await platform.askYesNo(parent, question);
}

BackupGate backupGateOf(
    device::DeviceService &service, Platform &platform, const QPointer<QWidget> &parent)
{
    // Once the service is gone this is null, and the step answers true without asking. The
    // platform is held as a raw pointer and must outlive the gate.
    QPointer<device::DeviceService> session(&service);
    Platform *shown = &platform;
    return [session, shown, parent](QString action, std::optional<int> storedMode) {
        return backUpOrAsk(
            session ? session->backups() : nullptr, *shown, parent, std::move(action), storedMode);
    };
}

} // namespace ui
