#pragma once

#include "host/bridge/commandargs.h"
#include "host/bridge/hostreply.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace host {

// Raises a host event ("disconnected", "away_mode_on", …) towards the UI.
using EventSink = std::function<void(const QString &name)>;

using CommandHandler = std::function<HostReply(const CommandArgs &)>;

// Maps host command names to their handlers. Lives on the host thread; the handlers own the
// transport state they close over, so destroying the table releases it.
class CommandTable
{
public:
    void add(const QString &name, std::vector<ArgKind> args, CommandHandler handler);

    // Matches the name exactly, reads the declared arguments in table order, runs the command.
    [[nodiscard]] HostReply dispatch(const QString &name, const Json &args) const;

    [[nodiscard]] bool contains(const QString &name) const { return m_commands.contains(name); }

private:
    struct Entry
    {
        std::vector<ArgKind> args;
        CommandHandler handler;
    };
    QHash<QString, Entry> m_commands;
};

} // namespace host
