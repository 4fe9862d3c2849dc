#pragma once

#include <QString>

namespace host {

// Writes one line to standard output at once, so that the host's own lines ("net close",
// "hid close error: …") keep their place among the lines other threads print.
void printLine(const QString &line);

} // namespace host
