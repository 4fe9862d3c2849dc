#pragma once

#include "device/session/backupbeforeaction.h"

#include <QObject>
#include <QPointer>

namespace device {
class DeviceService;
}

namespace ui {

class MessageBoxService;
class Platform;
class ShellDialog;

// Opens the System, device options and installer password dialogs over the page's window and
// routes their reports to the page's message boxes and their preset file requests to its
// signals; overlays and the password dialog's notices show inside the dialog. A child of the
// page; the service, platform and message boxes outlive it; each dialog deletes itself when
// closed. UI thread only.
class SystemDialogs : public QObject
{
    Q_OBJECT

public:
    SystemDialogs(QWidget &page, device::DeviceService &service, Platform &platform,
        MessageBoxService &messageBoxes);

    ShellDialog *openSystem();
    ShellDialog *openDeviceOptions();
    ShellDialog *openInstallerPassword();

Q_SIGNALS:
    // The System dialog's "View license", after the dialog was closed.
    void licenseRequested();
    // The System dialog's preset file Open and Save; the page's preset file flow answers.
    void openPresetRequested();
    void savePresetRequested();

private:
    ShellDialog *open(int frame, QWidget *content);

    QPointer<QWidget> m_page;
    device::DeviceService &m_service;
    Platform &m_platform;
    MessageBoxService &m_messageBoxes;
};

} // namespace ui
