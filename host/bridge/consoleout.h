#pragma once

#include <QString>

#include <functional>

namespace host {

// Writes one line to standard output at once, so that the host's own lines ("net close",
// "hid close error: …") keep their place among the lines other threads print.
void printLine(const QString &line);

// Where the host writes its own console lines: standard output in the program and the bridge
// console; a tool whose standard output carries results sends them elsewhere.
using ConsoleSink = std::function<void(const QString &line)>;
ConsoleSink standardOutput();
ConsoleSink standardError();

} // namespace host
