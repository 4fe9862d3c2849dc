/*
 * Reads a command's arguments from a JSON object into typed fields, or produces one error text.
 * parseCommandArgs() takes the wanted kinds in sorted order, finds each under its argKey() name
 * and lets readArg() check and store it. The first missing or unfit argument ends the parse, with
 * typeName() and argError() wording the message.
 */
#include "host/bridge/commandargs.h"

#include <algorithm>
#include <limits>

namespace host {

// The same text serves as the lookup key in the object and as the name in error messages.
const char *argKey(ArgKind kind)
{
    switch (kind) {
    case ArgKind::Id:
        return "id";
    case ArgKind::Data:
        return "data";
    case ArgKind::Timeout:
        return "timeout";
    case ArgKind::Addr:
        return "addr";
    case ArgKind::Port:
        return "port";
    case ArgKind::Title:
        return "title";
    case ArgKind::Msg:
        return "msg";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

namespace {

// A number counts as an integer only when it was written without fraction or exponent:
// 5.0 is not an id.
std::optional<qint64> signedValue(const Json &value)
{
    // Must be asked before is_number_integer(), which is true for unsigned numbers too. A value
    // such as 9223372036854775808, one above the signed maximum, is refused here instead of
    // turning negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<quint64>();
        if (v > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

template<typename T> std::optional<T> integerIn(const Json &value)
{
    // Handled apart because the upper half of this range does not fit the signed 64-bit value that
    // the other types pass through.
    if constexpr (std::is_same_v<T, quint64>) {
        if (value.is_number_unsigned())
            return value.get<quint64>();
        // Built in code rather than parsed, a non-negative number may be held as signed.
        if (value.is_number_integer() && value.get<qint64>() >= 0)
            return quint64(value.get<qint64>());
        return std::nullopt;
    } else {
        // Widened first and compared with the limits of T afterwards, so nothing is cut off: for
        // quint8 both 256 and -1 give no value.
        const auto v = signedValue(value);
        if (!v || *v < qint64(std::numeric_limits<T>::min())
            || *v > qint64(std::numeric_limits<T>::max()))
            return std::nullopt;
        return T(*v);
    }
}

QString typeName(const Json &value)
{
    // Unsigned goes first here as well, so that large values are not printed as negative ones.
    if (value.is_number_unsigned())
        return QStringLiteral("integer ") + QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QStringLiteral("integer ") + QString::number(value.get<qint64>());
    if (value.is_number_float())
        return QStringLiteral("floating point ") + QString::number(value.get<double>());
    // dump() adds the quotes and escapes, so the text shows the string as JSON.
    if (value.is_string())
        return QStringLiteral("string ") + QString::fromStdString(Json(value).dump());
    return QString::fromLatin1(value.type_name());
}

// Fills one argument; returns what was expected when the value does not fit.
std::optional<QString> readArg(ArgKind kind, const Json &value, CommandArgs &out)
{
    switch (kind) {
    case ArgKind::Id:
        if (const auto v = integerIn<quint64>(value)) {
            out.id = *v;
            return std::nullopt;
        }
        return QStringLiteral("an unsigned 64-bit integer");
    case ArgKind::Data: {
        const QString expected = QStringLiteral("an array of integers 0 to 255");
        if (!value.is_array())
            return expected;
        QByteArray bytes;
        bytes.reserve(qsizetype(value.size()));
        // One bad item refuses the whole array and leaves out.data untouched. The message then
        // names the array, not the item: [1, 256] is reported as an array where integers 0 to 255
        // were expected. An empty array passes.
        for (const Json &item : value) {
            const auto v = integerIn<quint8>(item);
            if (!v)
                return expected;
            bytes.append(char(*v));
        }
        out.data = bytes;
        return std::nullopt;
    }
    case ArgKind::Timeout:
        if (const auto v = integerIn<qint32>(value)) {
            out.timeout = *v;
            return std::nullopt;
        }
        return QStringLiteral("a signed 32-bit integer");
    case ArgKind::Port:
        if (const auto v = integerIn<quint16>(value)) {
            out.port = *v;
            return std::nullopt;
        }
        return QStringLiteral("an unsigned 16-bit integer");
    case ArgKind::Addr:
    case ArgKind::Title:
    case ArgKind::Msg: {
        if (!value.is_string())
            return QStringLiteral("a string");
        // The three text arguments share the check and differ only in the field they fill.
        QString &target = kind == ArgKind::Addr ? out.addr
            : kind == ArgKind::Title            ? out.title
                                                : out.msg;
        target = QString::fromStdString(value.get<std::string>());
        return std::nullopt;
    }
    }
    return QStringLiteral("a known argument");
}

QString argError(const QString &command, const QString &key, const QString &detail)
{
    return QLatin1String("invalid args `") + key + QLatin1String("` for command `") + command
        + QLatin1String("`: ") + detail;
}

} // namespace

// The kinds are taken by value because they are sorted here. On an error the result may already
// hold arguments read before the failing one, so the error has to be looked at first.
ParsedArgs parseCommandArgs(const QString &command, std::vector<ArgKind> kinds, const Json &object)
{
    // Makes the reported error independent of the order in which the caller listed the kinds: with
    // two keys missing, the lower enumerator is named.
    std::sort(kinds.begin(), kinds.end());
    ParsedArgs parsed;
    for (const ArgKind kind : kinds) {
        const QString key = QLatin1String(argKey(kind));
        // Anything but an object counts as lacking the first wanted key. With no kinds wanted the
        // loop does not run, and any value is accepted.
        const auto it = object.is_object() ? object.find(argKey(kind)) : object.end();
        if (!object.is_object() || it == object.end()) {
            parsed.error = argError(command, key,
                QLatin1String("command ") + command + QLatin1String(" missing required key ")
                    + key);
            return parsed;
        }
        if (const auto expected = readArg(kind, *it, parsed.args)) {
            parsed.error = argError(command, key,
                QLatin1String("invalid type: ") + typeName(*it) + QLatin1String(", expected ")
                    + *expected);
            return parsed;
        }
    }
    return parsed;
}

} // namespace host
