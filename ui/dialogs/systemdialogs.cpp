/*
 * Builds three dialogs over the page's window. An opener creates a panel, passes it to the shared
 * open(), which wraps it in a ShellDialog and shows it, and then sets the dialog's name key.
 * QDialog::open() returns at once, so the signals connected afterwards are in place before the
 * event loop handles input for the dialog. The openers return null when the page is gone;
 * otherwise the dialog deletes itself on closing, so a caller must not keep a bare pointer to it.
 */
#include "ui/dialogs/systemdialogs.h"

#include "device/session/deviceservice.h"
#include "ui/base/loadingservice.h"
#include "ui/base/messageboxservice.h"
#include "ui/base/platform.h"
#include "ui/base/toastservice.h"
#include "ui/dialogs/backupgate.h"
#include "ui/dialogs/comparedialog.h"
#include "ui/dialogs/deviceoptionspanel.h"
#include "ui/dialogs/installerpasswordpanel.h"
#include "ui/dialogs/presetsection.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/dialogs/systempanel.h"

#include <memory>

namespace ui {

SystemDialogs::SystemDialogs(QWidget &page, device::DeviceService &service, Platform &platform,
    MessageBoxService &messageBoxes)
    : QObject(&page)
    , m_page(&page)
    , m_service(service)
    , m_platform(platform)
    , m_messageBoxes(messageBoxes)
{ }

// The frame travels as an int because the header only forward-declares ShellDialog and so cannot
// name its nested Frame. m_page must not be null here; the openers check it first. The content
// arrives without a parent and belongs to the dialog from setContent() on.
ShellDialog *SystemDialogs::open(int frame, QWidget *content)
{
    auto *dialog = new ShellDialog(m_page->window(), ShellDialog::Frame(frame), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setContent(content);
    dialog->open();
    return dialog;
}

ShellDialog *SystemDialogs::openSystem()
{
    if (!m_page)
        return nullptr;
    auto *panel = new SystemPanel(m_service);
    ShellDialog *dialog = open(int(ShellDialog::Frame::WindowBox), panel);
    Platform *platform = &m_platform;
    panel->presetSection()->setConfirmation(
        [platform, dialog](QString question) -> QCoro::Task<bool> {
            return platform->askYesNo(dialog, std::move(question));
        });
    panel->presetSection()->setBackupGate(backupGateOf(m_service, m_platform, dialog));
    device::DeviceService *service = &m_service;
    panel->presetSection()->setPreview(
        [service, platform, dialog](int mode) -> QCoro::Task<PresetSection::PreviewAnswer> {
            return CompareDialog::previewStoredMode(
                *service, *platform, service->backups(), dialog, mode);
        });
    dialog->setNameKey(QStringLiteral("tab.sys"));
    connect(panel, &SystemPanel::reportRequested, this,
        [this](Platform::MessageKind kind, const QString &key) {
            if (kind == Platform::MessageKind::Information)
                m_messageBoxes.success(key);
            else
                m_messageBoxes.warn(key);
        });
    // The page's own overlay lies under this dialog's window; Read and Write show theirs over it.
    auto loading = std::make_shared<LoadingService>(dialog);
    // The two lambdas hold the lasting copies of the shared pointer, so the loading service stays
    // alive until both connections are gone.
    connect(panel, &SystemPanel::loadingRequested, dialog,
        [loading](const QString &key) { loading->show(key); });
    connect(panel, &SystemPanel::loadingCloseRequested, dialog, [loading] { loading->close(); });
    connect(panel, &SystemPanel::openProfileRequested, this, &SystemDialogs::openPresetRequested);
    connect(panel, &SystemPanel::saveProfileRequested, this, &SystemDialogs::savePresetRequested);
    // Closed first, so the dialog's modality no longer blocks the page when the request goes out.
    // Qt defers the deletion that closing asks for, so the panel sending this signal still exists
    // while the slot runs.
    connect(panel, &SystemPanel::licenseRequested, this, [this, dialog] {
        dialog->close();
        Q_EMIT licenseRequested();
    });
    return dialog;
}

ShellDialog *SystemDialogs::openDeviceOptions()
{
    if (!m_page)
        return nullptr;
    ShellDialog *dialog
        = open(int(ShellDialog::Frame::Centred60), new DeviceOptionsPanel(m_service));
    dialog->setNameKey(QStringLiteral("menu.device.control"));
    return dialog;
}

ShellDialog *SystemDialogs::openInstallerPassword()
{
    if (!m_page)
        return nullptr;
    auto *panel = new InstallerPasswordPanel(m_service);
    ShellDialog *dialog = open(int(ShellDialog::Frame::Centred60), panel);
    // The page's notices would sit at its foot, under the dialog; this one shows its own.
    auto *notices = new ToastService(dialog);
    connect(panel, &InstallerPasswordPanel::noticeRequested, notices,
        [notices](const QString &key) { notices->show(key); });
    dialog->setNameKey(QStringLiteral("menu.device.passwordConfig"));
    return dialog;
}

} // namespace ui
