#pragma once

#include "host/ioerror.h"

namespace host {

// How a negative libusb result code is reported to the UI: only the input/output error counts
// as a lost link (Disconnected); every other code is an Other error with libusb's description,
// and a code the table does not know is "Other error".
IoError usbIoError(int code);

} // namespace host
