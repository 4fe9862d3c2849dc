#pragma once

#include <QString>

namespace host {

// The error kind of the device transports. A command that fails with one replies with its
// rendering as the error text, so the renderings are part of the bridge contract.
class IoError
{
public:
    enum class Kind { Disconnected, DeviceNotFound, NoSocket, Other };

    static IoError disconnected() { return { Kind::Disconnected, {} }; }
    static IoError deviceNotFound() { return { Kind::DeviceNotFound, {} }; }
    static IoError noSocket() { return { Kind::NoSocket, {} }; }
    static IoError other(QString text) { return { Kind::Other, std::move(text) }; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &text() const { return m_text; }

    // "Disconnected", "DeviceNotFound", "NoSocket", or Other("…") with the text quoted.
    [[nodiscard]] QString render() const;

    friend bool operator==(const IoError &, const IoError &) = default;

private:
    IoError(Kind kind, QString text)
        : m_kind(kind)
        , m_text(std::move(text))
    { }

    Kind m_kind;
    QString m_text;
};

// The text written as a double-quoted string literal: quotes and backslashes escaped,
// control characters as \t, \r, \n, \0 or \u{hex}.
QString quotedText(const QString &text);

} // namespace host
