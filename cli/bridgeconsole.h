#pragma once

#include "host/hostbridge.h"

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
    host::HostBridge &m_bridge;
    LineWriter m_write;
};

// Runs the console over an input stream until its end; returns the exit status.
int runBridgeConsole(host::HostBridge &bridge, std::istream &input);

} // namespace cli
