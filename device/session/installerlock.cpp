/*
 * Holds two unlock flags that follow the processor's answers and are dropped by clear(). Both
 * operations check the form locally before sending, so a refused input costs no request and comes
 * back as an ordinary result, not as an error.
 */
#include "device/session/installerlock.h"

#include "device/commands/devicecommands.h"
#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"

namespace device {

InstallerLock::InstallerLock(RequestEngine *engine, DeviceConnection *connection, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_connection(connection)
{ }

QCoro::Task<Result<bool>> InstallerLock::verifyPassword(int role, QString password)
{
    QPointer<InstallerLock> self(this);
    const int length = PasswordForm::lengthOfRole(role);
    // For role 0, which takes four digits, "123" ends here with false.
    if (length == 0 || !PasswordForm::isDigits(password, length))
        co_return Result<bool>::ok(false);
    const Result<bool> verified = co_await DeviceCommands::verifyPassword(m_engine, role, password);
    if (!verified)
        co_return verified;
    // A link lost meanwhile cleared the flags; an answer that arrives after it must not set them.
    if (self && verified.value() && m_connection && m_connection->connected()) {
        // The keyboard lock role has a flag of its own; the other role that passed the length
        // check sets the second one.
        if (role == PasswordForm::kKeyboardLockRole)
            m_isAuthenticated = true;
        else
            m_isRoleAuthenticated = true;
    }
    co_return verified;
}

QCoro::Task<Result<SessionOutcome>> InstallerLock::submitPasswordChange(PasswordModification form)
{
    if (const std::optional<SessionOutcome> refused = PasswordForm::checkChange(form))
        co_return Result<SessionOutcome>::ok(*refused);
    const Result<bool> changed = co_await DeviceCommands::changePassword(
        m_engine, PasswordForm::roleOf(form.type), form.oldPassword, form.newPassword);
    // A transport error stays an error, so the caller can tell it from a processor that answered
    // and refused, which is PasswordChangeFailed.
    if (!changed)
        co_return Result<SessionOutcome>::fail(changed.error());
    co_return Result<SessionOutcome>::ok(
        changed.value() ? SessionOutcome::PasswordChanged : SessionOutcome::PasswordChangeFailed);
}

void InstallerLock::clear()
{
    m_isAuthenticated = false;
    m_isRoleAuthenticated = false;
}

} // namespace device
