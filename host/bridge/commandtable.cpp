/*
 * Turns an unknown name or an argument error into a failed reply before the handler runs, so a
 * handler sees only arguments that parsed.
 */
#include "host/bridge/commandtable.h"

namespace host {

void CommandTable::add(const QString &name, std::vector<ArgKind> args, CommandHandler handler)
{
    // Adding a name that is already present replaces its earlier entry.
    m_commands.insert(name, Entry { std::move(args), std::move(handler) });
}

HostReply CommandTable::dispatch(const QString &name, const Json &args) const
{
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd())
        return HostReply::fail(QLatin1String("command ") + name + QLatin1String(" not found"));
    ParsedArgs parsed = parseCommandArgs(name, it->args, args);
    if (parsed.error)
        return HostReply::fail(*parsed.error);
    return it->handler(parsed.args);
}

} // namespace host
