#pragma once

#include "host/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace host {

// The argument keys a host command may take, in the order they are read from a call.
enum class ArgKind { Id, Data, Timeout, Addr, Port, Title, Msg };

// The typed arguments of one call; only those the command declares are filled in.
struct CommandArgs
{
    quint64 id = 0;
    QByteArray data;
    qint32 timeout = 0;
    QString addr;
    quint16 port = 0;
    QString title;
    QString msg;
};

const char *argKey(ArgKind kind);

// Reads the declared arguments from a call's object, in table order. On the first missing or
// ill-typed argument returns the bridge's error text naming the command and the argument.
struct ParsedArgs
{
    CommandArgs args;
    std::optional<QString> error;
};
ParsedArgs parseCommandArgs(const QString &command, std::vector<ArgKind> kinds, const Json &object);

} // namespace host
