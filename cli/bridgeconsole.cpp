#include "cli/bridgeconsole.h"

#include "host/consoleout.h"

#include <QCoreApplication>
#include <QObject>

#include <string>

namespace cli {

using host::Json;

namespace {

std::string errorLine(const std::string &text)
{
    return Json { { "error", text } }.dump();
}

bool isBlank(const std::string &line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

} // namespace

BridgeConsole::BridgeConsole(host::HostBridge &bridge, LineWriter write)
    : m_bridge(bridge)
    , m_write(std::move(write))
{ }

QCoro::Task<> BridgeConsole::handleLine(std::string line)
{
    if (isBlank(line))
        co_return;
    const Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
        m_write(errorLine("not a JSON object: " + line));
        co_return;
    }
    const auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) {
        m_write(errorLine("missing \"cmd\" (the command name as a string)"));
        co_return;
    }
    const auto args = request.find("args");
    const Json arguments = args == request.end() ? Json::object() : *args;
    const host::HostReply reply
        = co_await m_bridge.call(QString::fromStdString(cmd->get<std::string>()), arguments);
    m_write(reply.isOk() ? Json { { "ok", reply.value() } }.dump()
                         : errorLine(reply.error().toStdString()));
}

int runBridgeConsole(host::HostBridge &bridge, std::istream &input)
{
    const auto write
        = [](const std::string &line) { host::printLine(QString::fromStdString(line)); };
    QObject context;
    QObject::connect(&bridge, &host::HostBridge::hostEvent, &context, [write](const QString &name) {
        write(Json { { "event", name.toStdString() } }.dump());
    });
    BridgeConsole console(bridge, write);
    std::string line;
    while (std::getline(input, line))
        QCoro::waitFor(console.handleLine(line));
    // Events raised after the last reply still get printed.
    QCoreApplication::processEvents();
    return 0;
}

} // namespace cli
