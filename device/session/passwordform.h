#pragma once

#include <QString>

#include <optional>

namespace device {

// The change form of the installer passwords: type 0 the keyboard lock password (4 digits,
// role 0), type 1 the user management password (6 digits, role 2).
struct PasswordModification
{
    int type = 0;
    QString oldPassword;
    QString newPassword;
    QString confirmPassword;
};

// The local rules of the password fields and forms, before anything is sent. Message results
// are text keys.
namespace PasswordForm {

inline constexpr int kKeyboardLockRole = 0;
inline constexpr int kUserManagementRole = 2;
inline constexpr int kKeyboardLockLength = 4;
inline constexpr int kUserManagementLength = 6;

inline QString invalidPassword()
{
    return QStringLiteral("msg.invalid_password");
}
inline QString doNotMatch()
{
    return QStringLiteral("msg.changePassword.do_not_match");
}
inline QString invalidFormat()
{
    return QStringLiteral("msg.invalid_password_format");
}
inline QString changeFailed()
{
    return QStringLiteral("msg.changePassword.fail");
}
inline QString changeSucceeded()
{
    return QStringLiteral("msg.changePassword.success");
}

// 4 for type 0, else 6.
int passwordLength(int type);
// Role byte of a form type: 0 for type 0, else 2.
int roleOf(int type);
// Digits a role's password has: 4 for role 0, 6 for role 2, 0 for any other role.
int lengthOfRole(int role);
// What a password field keeps of typed text: its decimal digits 0 … 9, in order.
QString filterDigits(const QString &typed);
// True when the text is exactly `length` digits 0 … 9.
bool isDigits(const QString &text, int length);
// The message that refuses the form, or nothing when it may be sent: a confirmation that
// differs from the new password first, then an old or new password of the wrong length.
std::optional<QString> checkChange(const PasswordModification &form);

} // namespace PasswordForm

} // namespace device
