#pragma once

#include "device/session/sessionoutcome.h"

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

// The local rules of the password fields and forms, before anything is sent.
namespace PasswordForm {

inline constexpr int kKeyboardLockRole = 0;
inline constexpr int kUserManagementRole = 2;
inline constexpr int kKeyboardLockLength = 4;
inline constexpr int kUserManagementLength = 6;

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
// Why the form is refused, or nothing when it may be sent: a confirmation that differs from the
// new password first (PasswordsDoNotMatch), then an old or new password of the wrong length
// (InvalidPasswordFormat).
std::optional<SessionOutcome> checkChange(const PasswordModification &form);

} // namespace PasswordForm

} // namespace device
