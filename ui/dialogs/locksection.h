#pragma once

#include "ui/base/platform.h"

#include <QWidget>

namespace device {
class DeviceService;
}

namespace ui {

class PasswordLock;

// The two installer locks, one above the other: the keyboard lock and user management. Shared by
// the System dialog and the installer password dialog, which route its reports to their own message
// boxes or notices. The service must outlive it; UI thread only.
class LockSection : public QWidget
{
    Q_OBJECT

public:
    explicit LockSection(device::DeviceService &service, QWidget *parent = nullptr);

    [[nodiscard]] PasswordLock *keyboardLock() const { return m_keyboard; }
    [[nodiscard]] PasswordLock *userManagement() const { return m_user; }

Q_SIGNALS:
    void reportRequested(ui::Platform::MessageKind kind, const QString &key);

private:
    PasswordLock *m_keyboard;
    PasswordLock *m_user;
};

} // namespace ui
