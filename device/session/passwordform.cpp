/*
 * Turns a password form's type into its length and role, and checks typed passwords without
 * keeping any state. Checking a change picks the length from the type, then requires that digit
 * filtering leaves each password unaltered.
 */
#include "device/session/passwordform.h"

namespace device::PasswordForm {

int passwordLength(int type)
{
    return type == 0 ? kKeyboardLockLength : kUserManagementLength;
}

int roleOf(int type)
{
    return type == 0 ? kKeyboardLockRole : kUserManagementRole;
}

int lengthOfRole(int role)
{
    switch (role) {
    case kKeyboardLockRole:
        return kKeyboardLockLength;
    case kUserManagementRole:
        return kUserManagementLength;
    default:
        return 0;
    }
}

QString filterDigits(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        // Compared as a range because QChar::isDigit would also let through decimal digits of
        // other scripts.
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

bool isDigits(const QString &text, int length)
{
    return text.size() == length && filterDigits(text) == text;
}

std::optional<SessionOutcome> checkChange(const PasswordModification &form)
{
    // Once these match, checking the new password's format covers the confirmation too.
    if (form.newPassword != form.confirmPassword)
        return SessionOutcome::PasswordsDoNotMatch;
    const int length = passwordLength(form.type);
    if (!isDigits(form.oldPassword, length) || !isDigits(form.newPassword, length))
        return SessionOutcome::InvalidPasswordFormat;
    return std::nullopt;
}

} // namespace device::PasswordForm
