/*
 * Finds the text key of a session outcome by a linear search through one constant table of pairs.
 */
#include "device/session/sessionoutcome.h"

#include <array>
#include <utility>

namespace device {

namespace {

// The size is written out by hand: a sixteenth pair does not compile until the number grows. An
// enumerator added without a pair does compile, and messageKey() then has no key for it.
constexpr std::array<std::pair<SessionOutcome, const char *>, 15> kKeys = { {
    { SessionOutcome::ReadSucceeded, "msg.readProfile.success" },
    { SessionOutcome::ReadFailed, "msg.readProfile.fail" },
    { SessionOutcome::GuestSave, "msg.guestSave" },
    { SessionOutcome::WriteSucceeded, "msg.writeProfile.success" },
    { SessionOutcome::WriteFailed, "msg.writeProfile.fail" },
    { SessionOutcome::SaveSucceeded, "msg.saveProfile.success" },
    { SessionOutcome::SaveFailed, "msg.saveProfile.fail" },
    { SessionOutcome::OpenSucceeded, "msg.openProfile.success" },
    { SessionOutcome::OpenFailed, "msg.openProfile.fail" },
    { SessionOutcome::InvalidPassword, "msg.invalid_password" },
    { SessionOutcome::PasswordsDoNotMatch, "msg.changePassword.do_not_match" },
    { SessionOutcome::InvalidPasswordFormat, "msg.invalid_password_format" },
    { SessionOutcome::PasswordChangeFailed, "msg.changePassword.fail" },
    { SessionOutcome::PasswordChanged, "msg.changePassword.success" },
    { SessionOutcome::DeviceDisconnected, "msg.device_disconnected" },
} };

} // namespace

// The first pair whose value matches wins, so a duplicate further down would have no effect.
QString messageKey(SessionOutcome outcome)
{
    for (const auto &[value, key] : kKeys) {
        if (value == outcome)
            return QLatin1String(key);
    }
    // Reached only for a value without a pair; the result is then a null string.
    return {};
}

} // namespace device
