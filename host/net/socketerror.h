#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace host {

// A failure of the socket layer: the system's error code with its message, or a fixed
// description for failures that carry no system code ("other error").
// The socket calls return core::Result<T, SocketError> rather than a text alone, because their
// callers react to the kind: a time-out on one interface, or a peer that is gone.
class SocketError
{
public:
    // What callers react to; everything else is only reported.
    enum class Kind { Refused, Reset, Aborted, TimedOut, Other };

    // The error the system reported with this code (errno, or a Windows Sockets code).
    static SocketError fromSystem(int code);
    // The error of the last failed socket call on this thread.
    static SocketError last();
    static SocketError described(QString description, Kind kind = Kind::Other)
    {
        return { kind, std::nullopt, std::move(description) };
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] std::optional<int> code() const { return m_code; }

    // The system's message followed by " (os error N)", or the fixed description.
    [[nodiscard]] QString text() const;

    // Refused, reset and aborted all mean that the peer is gone.
    [[nodiscard]] bool meansDisconnected() const
    {
        return m_kind == Kind::Refused || m_kind == Kind::Reset || m_kind == Kind::Aborted;
    }

    friend bool operator==(const SocketError &, const SocketError &) = default;

private:
    SocketError(Kind kind, std::optional<int> code, QString message)
        : m_kind(kind)
        , m_code(code)
        , m_message(std::move(message))
    { }

    Kind m_kind;
    std::optional<int> m_code;
    QString m_message;
};

} // namespace host
