/*
 * Guards one setting behind a password: a digit field while the session says locked, the choice
 * bound to the setting once it says unlocked. typed() sends the password when it is complete, the
 * answer goes to verified(), and refresh() switches between the two views. The lock keeps no
 * unlocked flag of its own; isUnlocked() asks the session each time, so refresh() has to run
 * whenever that state may have changed.
 */
#include "ui/dialogs/passwordlock.h"

#include "device/session/deviceservice.h"
#include "device/session/passwordform.h"
#include "ui/base/logging.h"
#include "ui/controls/selector.h"
#include "ui/dialogs/passwordreveal.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/headinglabel.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

namespace {

// Any role other than the keyboard lock's is handled as user management throughout this class.
bool isKeyboardLock(int role)
{
    return role == device::PasswordForm::kKeyboardLockRole;
}

} // namespace

PasswordLock::PasswordLock(device::DeviceService &service, int role, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_role(role)
    , m_length(device::PasswordForm::lengthOfRole(role))
    , m_field(new QLineEdit(this))
    , m_reveal(new PasswordReveal(m_field, this))
    , m_choice(new Selector(Selector::Look::Radio, Qt::Horizontal, this))
{
    const QString path = isKeyboardLock(role) ? QStringLiteral("system.autoLock")
                                              : QStringLiteral("system.sysAuthorityCtrl");
    const QString headingKey = isKeyboardLock(role) ? QStringLiteral("sys.keyboardLock")
                                                    : QStringLiteral("sys.roleManagement");
    // Made here and not in the initialiser list, because it needs the key for the role and the
    // finished m_choice.
    m_heading = new HeadingLabel(headingKey, m_choice, this);
    setObjectName(path);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_heading);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(0);
    entry->addWidget(m_field, 1);
    entry->addWidget(m_reveal);
    layout->addLayout(entry);
    layout->addWidget(m_choice);
    layout->addStretch(1);

    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(m_length);
    m_field->setInputMethodHints(
        Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    if (isKeyboardLock(role)) {
        m_choice->addItem(QStringLiteral("sys.unlock"));
        m_choice->addItem(QStringLiteral("sys.lock"));
    } else {
        // The order matters: PresetSection::writeMode() reads 0 under this same path as the guest.
        m_choice->addFixedItem(QStringLiteral("Guest"));
        m_choice->addFixedItem(QStringLiteral("Administrator"));
    }
    bind(m_choice, service.trees(), path);
    connect(m_field, &QLineEdit::textEdited, this, &PasswordLock::typed);
    // The flags end with the link and start again locked with the next one.
    connect(&service, &device::DeviceService::deviceLost, this, &PasswordLock::refresh);
    connect(&service, &device::DeviceService::synchoronizeState, this, &PasswordLock::refresh);
    retranslate();
    refresh();
}

bool PasswordLock::isUnlocked() const
{
    // A service that is gone counts as locked.
    if (!m_service)
        return false;
    const device::InstallerLock &lock = m_service->installerLock();
    return isKeyboardLock(m_role) ? lock.isAuthenticated() : lock.isRoleAuthenticated();
}

void PasswordLock::refresh()
{
    const bool unlocked = isUnlocked();
    // Digits typed before the unlocking, perhaps through another lock of the same role, must not
    // wait in the hidden field.
    if (unlocked)
        m_field->clear();
    m_field->setVisible(!unlocked);
    m_reveal->setVisible(!unlocked);
    m_choice->setVisible(unlocked);
}

void PasswordLock::typed(const QString &text)
{
    const QString digits = device::PasswordForm::filterDigits(text);
    if (digits != text)
        m_field->setText(digits);
    // Only a full password is sent. With a length of 4, 123 returns here and the fourth digit
    // starts the request.
    if (digits.size() != m_length || !m_service)
        return;
    // Disabled until the answer comes, so no further edit can start a second verification.
    m_field->setEnabled(false);
    QCoro::connect(m_service->verifyPassword(m_role, digits), this,
        [this](const device::Result<bool> &result) {
            m_field->setEnabled(true);
            // Every attempt masks the digits again, whatever its answer.
            m_reveal->setChecked(false);
            if (!result) {
                // The link failed underneath; what was typed stays for another try.
                qCWarning(lcUi).noquote()
                    << "password verification not answered:" << result.error();
                return;
            }
            verified(result.value());
        });
}

void PasswordLock::verified(bool ok)
{
    // Emptied for a right and a wrong password alike. What is shown next follows the session's
    // flag through refresh(); ok decides only whether a warning is sent.
    m_field->clear();
    refresh();
    if (!ok) {
        Q_EMIT reportRequested(Platform::MessageKind::Warning,
            device::messageKey(device::SessionOutcome::InvalidPassword));
    }
}

void PasswordLock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PasswordLock::showEvent(QShowEvent *event)
{
    // Brings the view up to date before it appears, whatever happened to the session while the
    // lock was hidden.
    refresh();
    QWidget::showEvent(event);
}

void PasswordLock::retranslate()
{
    // The placeholder is the same for both roles, so the accessible name takes the heading's key
    // to tell the two fields apart.
    m_field->setPlaceholderText(text::text(u"sys.inputPassword"));
    m_field->setAccessibleName(text::text(m_heading->key()));
}

} // namespace ui
