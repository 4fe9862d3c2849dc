/*
 * Renders transport errors as reply text: a bare name for three kinds, and for Other the message
 * passed through the quoting function.
 */
#include "host/ioerror.h"

namespace host {

QString quotedText(const QString &text)
{
    QString out;
    // Room for the text and its two quotes; escapes can still make the string grow.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\0':
            out += QLatin1String("\\0");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                out += QLatin1String("\\u{") + QString::number(c.unicode(), 16) + QLatin1Char('}');
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString IoError::render() const
{
    switch (m_kind) {
    case Kind::Disconnected:
        return QStringLiteral("Disconnected");
    case Kind::DeviceNotFound:
        return QStringLiteral("DeviceNotFound");
    case Kind::NoSocket:
        return QStringLiteral("NoSocket");
    case Kind::Other:
        return QLatin1String("Other(") + quotedText(m_text) + QLatin1Char(')');
    }
    // Reached only if the kind holds a value outside the enumerators.
    return {};
}

} // namespace host
