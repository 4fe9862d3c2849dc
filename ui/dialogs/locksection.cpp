/*
 * Places two password locks, one for each role, in a column and forwards their reports unchanged
 * through a single signal, so an owner connects once for both.
 */
#include "ui/dialogs/locksection.h"

#include "device/session/passwordform.h"
#include "ui/dialogs/passwordlock.h"

#include <QVBoxLayout>

namespace ui {

LockSection::LockSection(device::DeviceService &service, QWidget *parent)
    : QWidget(parent)
    , m_keyboard(new PasswordLock(service, device::PasswordForm::kKeyboardLockRole, this))
    , m_user(new PasswordLock(service, device::PasswordForm::kUserManagementRole, this))
{
    auto *layout = new QVBoxLayout(this);
    // The owner's layout already supplies margins; its own would indent the locks.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_keyboard);
    layout->addWidget(m_user);
    layout->addStretch(1);
    for (PasswordLock *lock : { m_keyboard, m_user })
        connect(lock, &PasswordLock::reportRequested, this, &LockSection::reportRequested);
}

} // namespace ui
