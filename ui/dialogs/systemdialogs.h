#pragma once

#include <QObject>
#include <QPointer>

namespace ui {

class DevicePage;
class ShellDialog;

// Opens the System, device options and installer password dialogs over the page's window and
// routes their reports and preset file requests to the page's services; overlays and the
// password dialog's notices show inside the dialog. A child of the page; each dialog deletes
// itself when closed. UI thread only.
class SystemDialogs : public QObject
{
    Q_OBJECT

public:
    explicit SystemDialogs(DevicePage &page);

    ShellDialog *openSystem();
    ShellDialog *openDeviceOptions();
    ShellDialog *openInstallerPassword();

Q_SIGNALS:
    // The System dialog's "View license", after the dialog was closed.
    void licenseRequested();

private:
    ShellDialog *open(int frame, QWidget *content);

    QPointer<DevicePage> m_page;
};

} // namespace ui
