/*
 * Turns system error codes into the few kinds callers react to, and builds the text shown for an
 * error. The code is kept beside the message, so both the kind and the number survive.
 */
#include "host/net/socketerror.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#endif

namespace host {

namespace {

SocketError::Kind kindOf(int code)
{
#ifdef Q_OS_WIN
    switch (code) {
    case WSAECONNREFUSED:
        return SocketError::Kind::Refused;
    case WSAECONNRESET:
        return SocketError::Kind::Reset;
    case WSAECONNABORTED:
        return SocketError::Kind::Aborted;
    case WSAETIMEDOUT:
    case WSAEWOULDBLOCK:
        return SocketError::Kind::TimedOut;
    default:
        return SocketError::Kind::Other;
    }
#else
    // A receive time-out shows up as EAGAIN (EWOULDBLOCK) on these systems.
    if (code == EAGAIN || code == EWOULDBLOCK || code == ETIMEDOUT)
        return SocketError::Kind::TimedOut;
    // EAGAIN and EWOULDBLOCK are one number on many systems, and a switch cannot hold the same
    // case twice, so they are tested above it.
    switch (code) {
    case ECONNREFUSED:
        return SocketError::Kind::Refused;
    case ECONNRESET:
        return SocketError::Kind::Reset;
    case ECONNABORTED:
        return SocketError::Kind::Aborted;
    default:
        return SocketError::Kind::Other;
    }
#endif
}

} // namespace

SocketError SocketError::fromSystem(int code)
{
    // Windows ends its messages with a line break.
    return { kindOf(code), code, qt_error_string(code).trimmed() };
}

// Call it straight after the failed call, before another system call can overwrite the code.
SocketError SocketError::last()
{
#ifdef Q_OS_WIN
    return fromSystem(WSAGetLastError());
#else
    return fromSystem(errno);
#endif
}

QString SocketError::text() const
{
    if (!m_code)
        return m_message;
    // On Linux, code 111 reads "Connection refused (os error 111)".
    return m_message + QLatin1String(" (os error ") + QString::number(*m_code) + QLatin1Char(')');
}

} // namespace host
