#pragma once

#include <QString>

namespace cli {

// The tool's rendering of an error text for a person at a terminal. The host commands answer
// with the bridge's own renderings ("Other(\"Resource temporarily unavailable (os error 11)\")"),
// which the program relies on and keeps; the tool shows the message inside, and a read that
// timed out as a time-out.
[[nodiscard]] QString readableError(const QString &text);

// Log lines of the layers below (a failed probe, a lost link) go to standard error as Qt would
// print them, their error texts rendered as above.
void installMessageHandler();

} // namespace cli
