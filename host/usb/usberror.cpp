/*
 * Translates a USB result code into an IoError with a fixed text. The kind matters more than the
 * text, because failTransfer in usbcommands.cpp sends its event for Disconnected errors alone.
 */
#include "host/usb/usberror.h"

#include "host/usb/usbdescriptors.h"

namespace host {

// Meant for failures: kSuccess has no case of its own and would come out as "Other error".
IoError usbIoError(int code)
{
    switch (code) {
    case usbcode::kIo:
        return IoError::disconnected();
    case usbcode::kInvalidParam:
        return IoError::other(QStringLiteral("Invalid parameter"));
    case usbcode::kAccess:
        return IoError::other(QStringLiteral("Access denied (insufficient permissions)"));
    // Stays an Other error although its text speaks of a disconnection, so it sets off no
    // "disconnected" event.
    case usbcode::kNoDevice:
        return IoError::other(QStringLiteral("No such device (it may have been disconnected)"));
    case usbcode::kNotFound:
        return IoError::other(QStringLiteral("Entity not found"));
    case usbcode::kBusy:
        return IoError::other(QStringLiteral("Resource busy"));
    case usbcode::kTimeout:
        return IoError::other(QStringLiteral("Operation timed out"));
    case usbcode::kOverflow:
        return IoError::other(QStringLiteral("Overflow"));
    case usbcode::kPipe:
        return IoError::other(QStringLiteral("Pipe error"));
    case usbcode::kInterrupted:
        return IoError::other(QStringLiteral("System call interrupted (perhaps due to signal)"));
    case usbcode::kNoMemory:
        return IoError::other(QStringLiteral("Insufficient memory"));
    case usbcode::kNotSupported:
        return IoError::other(
            QStringLiteral("Operation not supported or unimplemented on this platform"));
    // Takes kOther (-99) as well as unlisted values such as -50.
    default:
        return IoError::other(QStringLiteral("Other error"));
    }
}

} // namespace host
