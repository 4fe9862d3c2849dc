#pragma once

#include <QString>

namespace device {

// What a user-facing session operation came to. The session reports these values; the screens
// and the tool turn them into the text keys of their message boxes and notices through
// messageKey(), the one place where outcome and key meet.
enum class SessionOutcome {
    ReadSucceeded,
    ReadFailed,
    GuestSave,
    WriteSucceeded,
    WriteFailed,
    SaveSucceeded,
    SaveFailed,
    OpenSucceeded,
    OpenFailed,
    InvalidPassword,
    PasswordsDoNotMatch,
    InvalidPasswordFormat,
    PasswordChangeFailed,
    PasswordChanged,
    DeviceDisconnected,
};

// An outcome with the reason of a failure as the failing part put it ("Not a zip archive",
// "cannot write a.sp: No space left on device", "not connected"); empty on success.
struct SessionReport
{
    SessionOutcome outcome;
    QString reason;

    bool operator==(const SessionReport &) const = default;
};

// The text key that shows an outcome ("msg.readProfile.success" …).
[[nodiscard]] QString messageKey(SessionOutcome outcome);

} // namespace device
