#pragma once

#include <QString>

namespace device {

// Why a firmware update ended without success: where it failed, for the screens to word in the
// language in force, and the error's exact text as the link, the file access or the unit gave
// it. A default one means no update has failed.
struct FirmwareUpdateError
{
    enum class Kind {
        None,
        // No unit waiting for firmware was found, or its link would not open.
        NoDevice,
        // The image file could not be read.
        ImageUnreadable,
        // The image was refused or the unit failed during the update.
        UpdateFailed,
        // The flow went away before the update began; the unit was let go untouched.
        Abandoned,
    };

    Kind kind = Kind::None;
    QString text;

    [[nodiscard]] bool failed() const { return kind != Kind::None; }
    friend bool operator==(const FirmwareUpdateError &, const FirmwareUpdateError &) = default;
};

} // namespace device
