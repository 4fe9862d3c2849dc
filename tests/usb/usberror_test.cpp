/*
 * Checks both results of usbIoError for libusb's negative return codes: the rendered text, which
 * the bridge passes on as an error reply, and the kind, which tells a lost link from other
 * failures.
 */
#include "host/usb/usberror.h"

#include <gtest/gtest.h>

using namespace host;

TEST(UsbError, EveryLibusbCodeHasItsRendering)
{
    // The last three codes have no text of their own and share the general one, so an unknown code
    // still renders.
    const std::vector<std::pair<int, const char *>> cases = {
        { -1, "Disconnected" },
        { -2, R"x(Other("Invalid parameter"))x" },
        { -3, R"x(Other("Access denied (insufficient permissions)"))x" },
        { -4, R"x(Other("No such device (it may have been disconnected)"))x" },
        { -5, R"x(Other("Entity not found"))x" },
        { -6, R"x(Other("Resource busy"))x" },
        { -7, R"x(Other("Operation timed out"))x" },
        { -8, R"x(Other("Overflow"))x" },
        { -9, R"x(Other("Pipe error"))x" },
        { -10, R"x(Other("System call interrupted (perhaps due to signal)"))x" },
        { -11, R"x(Other("Insufficient memory"))x" },
        { -12, R"x(Other("Operation not supported or unimplemented on this platform"))x" },
        { -13, R"x(Other("Other error"))x" },
        { -99, R"x(Other("Other error"))x" },
        { -1000, R"x(Other("Other error"))x" },
    };
    for (const auto &[code, rendering] : cases)
        EXPECT_EQ(usbIoError(code).render().toStdString(), rendering) << "code " << code;
}

// Compares in both directions: -1 must be Disconnected, and -2 to -12 must not, including -4 for a
// missing device.
TEST(UsbError, OnlyTheInputOutputErrorIsALostLink)
{
    for (int code = -12; code <= -1; ++code) {
        EXPECT_EQ(usbIoError(code).kind() == IoError::Kind::Disconnected, code == -1)
            << "code " << code;
    }
}
