/*
 * Answers JSON commands read line by line, one at a time. runBridgeConsole feeds each line to
 * handleLine and waits for it to finish before reading the next; answer does the checks and the
 * bridge call, and handleLine turns an exception into an error line. Host events go through the
 * same kind of writer, so one may appear between a request and its reply.
 */
#include "cli/bridgeconsole.h"

#include "host/bridge/consoleout.h"
#include "host/jsontext.h"

#include <QCoreApplication>
#include <QObject>

#include <string>

namespace cli {

using host::Json;

namespace {

std::string errorLine(const std::string &text)
{
    return host::jsonLine(Json { { "error", text } });
}

// A line quoted back in an error, cut short: the point is to show which line it was.
std::string excerpt(const std::string &line)
{
    // A line of 80 characters passes whole; one of 81 is cut to 80 plus the three dots.
    constexpr std::size_t kShown = 80;
    return line.size() <= kShown ? line : line.substr(0, kShown) + "...";
}

bool isBlank(const std::string &line)
{
    // An empty line gives npos too, and the carriage return in the set makes a bare CRLF line
    // count as blank.
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

} // namespace

BridgeConsole::BridgeConsole(host::HostBridge &bridge, LineWriter write)
    : m_bridge(bridge)
    , m_write(std::move(write))
{ }

QCoro::Task<> BridgeConsole::handleLine(std::string line)
{
    // Whatever goes wrong with one line is that line's error; the console reads on.
    try {
        co_await answer(std::move(line));
    } catch (const std::exception &error) {
        m_write(errorLine(error.what()));
    }
}

QCoro::Task<> BridgeConsole::answer(std::string line)
{
    if (isBlank(line))
        co_return;
    auto parsed = host::parseJsonText(line);
    if (!parsed) {
        m_write(errorLine(parsed.error().toStdString() + ": " + excerpt(line)));
        co_return;
    }
    const Json request = std::move(parsed).value();
    if (!request.is_object()) {
        m_write(errorLine("not a JSON object: " + excerpt(line)));
        co_return;
    }
    const auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) {
        m_write(errorLine("missing \"cmd\" (the command name as a string)"));
        co_return;
    }
    const auto args = request.find("args");
    // Without args the command gets an empty object; a value that is not an object is passed on as
    // it is.
    const Json arguments = args == request.end() ? Json::object() : *args;
    const host::HostReply reply
        = co_await m_bridge.call(QString::fromStdString(cmd->get<std::string>()), arguments);
    m_write(reply.isOk() ? host::jsonLine(Json { { "ok", reply.value() } })
                         : errorLine(reply.error().toStdString()));
}

int runBridgeConsole(host::HostBridge &bridge, std::istream &input)
{
    const auto write
        = [](const std::string &line) { host::printLine(QString::fromStdString(line)); };
    // Its lifetime bounds the connection: when the function returns, events stop reaching the
    // writer.
    QObject context;
    QObject::connect(&bridge, &host::HostBridge::hostEvent, &context, [write](const QString &name) {
        write(host::jsonLine(Json { { "event", name.toStdString() } }));
    });
    BridgeConsole console(bridge, write);
    std::string line;
    while (std::getline(input, line))
        QCoro::waitFor(console.handleLine(line));
    // Events raised after the last reply still get printed.
    QCoreApplication::processEvents();
    // Errors in single lines were already reported as lines and do not change the status.
    return 0;
}

} // namespace cli
