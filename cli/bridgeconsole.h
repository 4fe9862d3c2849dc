#pragma once

#include "host/bridge/hostbridge.h"

#include <QCoroTask>

#include <functional>
#include <istream>

namespace cli {

// Reads {"cmd": NAME, "args": {…}} lines and runs each through the bridge in order, writing one
// JSON line per reply and one per host event, in the order they arrive.
class BridgeConsole
{
public:
    using LineWriter = std::function<void(const std::string &line)>;

    BridgeConsole(host::HostBridge &bridge, LineWriter write);

    // Handles one input line (blank lines are skipped).
    QCoro::Task<> handleLine(std::string line);

private:
    QCoro::Task<> answer(std::string line);

    host::HostBridge &m_bridge;
    LineWriter m_write;
};

// Runs the console over an input stream until its end; returns the exit status. Standard output
// carries the JSON lines only: the host's own console lines belong on standard error.
int runBridgeConsole(host::HostBridge &bridge, std::istream &input);

} // namespace cli
