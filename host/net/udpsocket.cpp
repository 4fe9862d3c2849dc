/*
 * Wraps the IPv4 UDP sockets of POSIX and Windows in one class that owns its handle, and resolves
 * host names to IPv4 endpoints. Addresses and ports stay in host byte order outside the system
 * structures and are swapped on the way in and out. A socket starts in bound(), may then get
 * options or a fixed peer, and is closed when its owner goes. Failures come back as SocketError
 * values, with the system's code read right after the call that failed.
 */
#include "host/net/udpsocket.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <cstring>

namespace host {

namespace {

#ifdef Q_OS_WIN
using SendLength = int;
using AddressLength = int;
using ReceiveTimeout = DWORD;

// Windows Sockets must be started once per process before the first call; it stays started
// until the process ends.
void startSockets()
{
    // A local static is initialised once, even when several threads arrive together. A failed
    // start is not reported here; the socket call that follows fails and brings the error.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    Q_UNUSED(started);
}

int closeHandle(SOCKET handle)
{
    return closesocket(handle);
}
// Signals do not cut Windows Sockets calls short, so the retry loops end at the first failure.
bool interrupted()
{
    return false;
}
#else
using SendLength = size_t;
using AddressLength = socklen_t;
using ReceiveTimeout = timeval;

void startSockets()
{ }
int closeHandle(int handle)
{
    return ::close(handle);
}
// Meaningful only right after a failed call, while errno still holds its code.
bool interrupted()
{
    return errno == EINTR;
}
#endif

// A signal may cut a blocking call short; it is repeated a few times, never endlessly.
constexpr int kInterruptRetries = 8;

sockaddr_in toSockaddr(Ipv4Endpoint endpoint)
{
    sockaddr_in address;
    // Clears the padding and any extra fields a system adds to the structure.
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

Ipv4Endpoint fromSockaddr(const sockaddr_in &address)
{
    return { ntohl(address.sin_addr.s_addr), ntohs(address.sin_port) };
}

// The size passed on is that of the value's type, so callers must use exactly the type the system
// expects, such as DWORD or timeval for the same time-out. Windows declares the pointer as const
// char *, which POSIX accepts too.
template<typename Value>
core::Result<void, SocketError> setOption(auto handle, int level, int name, const Value &value)
{
    if (setsockopt(handle, level, name, reinterpret_cast<const char *>(&value),
            AddressLength(sizeof value))
        != 0)
        return SocketError::last();
    return core::Result<void, SocketError>::ok();
}

} // namespace

UdpSocket::~UdpSocket()
{
    close();
}

UdpSocket::UdpSocket(UdpSocket &&other) noexcept
    : m_handle(other.m_handle)
{
    // The source gives up the handle, otherwise both destructors would close it.
    other.m_handle = kNoHandle;
}

UdpSocket &UdpSocket::operator=(UdpSocket &&other) noexcept
{
    // Moving a socket onto itself would close the very handle it is to keep.
    if (this != &other) {
        close();
        m_handle = other.m_handle;
        other.m_handle = kNoHandle;
    }
    return *this;
}

core::Result<UdpSocket, SocketError> UdpSocket::bound(Ipv4Endpoint local)
{
    startSockets();
#ifdef Q_OS_WIN
    const Handle handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
#else
    // Close-on-exec keeps programs started by this process from inheriting the socket and holding
    // its port.
    const Handle handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
#endif
    if (handle == kNoHandle)
        return SocketError::last();
    // From here the object owns the handle, so a failed bind closes it on return, after the error
    // has been read. On success it is moved into the result.
    UdpSocket socket(handle);
    const sockaddr_in address = toSockaddr(local);
    if (bind(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return SocketError::last();
    return socket;
}

void UdpSocket::close()
{
    if (m_handle != kNoHandle)
        closeHandle(m_handle);
    // Forgetting the handle makes a second close harmless; the system may already have given the
    // same number to something else.
    m_handle = kNoHandle;
}

// Can be tried again with another peer on the same socket, as NetTransport::open does after a
// failure.
core::Result<void, SocketError> UdpSocket::connectTo(Ipv4Endpoint peer)
{
    const sockaddr_in address = toSockaddr(peer);
    if (connect(m_handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return SocketError::last();
    return core::Result<void, SocketError>::ok();
}

core::Result<void, SocketError> UdpSocket::joinMulticastGroup(
    quint32 group, quint32 interfaceAddress)
{
    ip_mreq request;
    std::memset(&request, 0, sizeof request);
    request.imr_multiaddr.s_addr = htonl(group);
    // Names the interface to join on; with address 0 the system would choose one itself.
    request.imr_interface.s_addr = htonl(interfaceAddress);
    return setOption(m_handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, request);
}

core::Result<void, SocketError> UdpSocket::setMulticastLoop(bool enabled)
{
#ifdef Q_OS_WIN
    // The two systems take this option in different sizes, and setOption passes the size of this
    // variable.
    const DWORD value = enabled ? 1 : 0;
#else
    const unsigned char value = enabled ? 1 : 0;
#endif
    return setOption(m_handle, IPPROTO_IP, IP_MULTICAST_LOOP, value);
}

core::Result<void, SocketError> UdpSocket::setReceiveTimeout(qint32 milliseconds)
{
    // To the system a zero time-out means waiting for ever, so zero is refused here, and negative
    // values with it.
    if (milliseconds <= 0)
        return SocketError::described(QStringLiteral("cannot set a 0 duration timeout"));
#ifdef Q_OS_WIN
    const ReceiveTimeout value = DWORD(milliseconds);
#else
    ReceiveTimeout value;
    // 1500 ms becomes 1 second and 500000 microseconds; the microseconds must stay below one
    // million.
    value.tv_sec = milliseconds / 1000;
    value.tv_usec = suseconds_t(milliseconds % 1000) * 1000;
#endif
    return setOption(m_handle, SOL_SOCKET, SO_RCVTIMEO, value);
}

core::Result<void, SocketError> UdpSocket::sendTo(const QByteArray &bytes, Ipv4Endpoint peer)
{
    const sockaddr_in address = toSockaddr(peer);
    for (int attempt = 0;; ++attempt) {
        if (sendto(m_handle, bytes.constData(), SendLength(bytes.size()), 0,
                reinterpret_cast<const sockaddr *>(&address), sizeof address)
            >= 0)
            return core::Result<void, SocketError>::ok();
        // Attempts count from 0, so the last one allowed is number 8: one call and up to eight
        // repeats.
        if (!interrupted() || attempt == kInterruptRetries)
            return SocketError::last();
    }
}

core::Result<void, SocketError> UdpSocket::send(const QByteArray &bytes)
{
    for (int attempt = 0;; ++attempt) {
        // Passes no address, so the socket must be connected. A refusal reported here can stem
        // from an earlier datagram that the peer's machine rejected after it was sent.
        if (::send(m_handle, bytes.constData(), SendLength(bytes.size()), 0) >= 0)
            return core::Result<void, SocketError>::ok();
        if (!interrupted() || attempt == kInterruptRetries)
            return SocketError::last();
    }
}

core::Result<Datagram, SocketError> UdpSocket::receiveFrom(qsizetype capacity)
{
    Datagram datagram;
    datagram.bytes = QByteArray(capacity, '\0');
    for (int attempt = 0;; ++attempt) {
        sockaddr_in from;
        std::memset(&from, 0, sizeof from);
        // The call overwrites the length, so it is set afresh for each attempt.
        AddressLength fromLength = sizeof from;
        const auto received = recvfrom(m_handle, datagram.bytes.data(),
            SendLength(datagram.bytes.size()), 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        // Zero is a valid result: an empty datagram, not the end of a connection.
        if (received >= 0) {
            // Cuts the zero-filled buffer down to the bytes that arrived.
            datagram.bytes.truncate(qsizetype(received));
            datagram.sender = fromSockaddr(from);
            return datagram;
        }
        if (!interrupted() || attempt == kInterruptRetries)
            return SocketError::last();
    }
}

core::Result<std::vector<Ipv4Endpoint>, SocketError> resolveIpv4(const QString &host, quint16 port)
{
    // The resolver needs Windows Sockets as well, and this may be the first call to use it.
    startSockets();
    const SocketError nothing
        = SocketError::described(QStringLiteral("could not resolve to any addresses"));
    // An empty name never reaches the resolver and gets the same error as an unknown one.
    if (host.isEmpty())
        return nothing;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list each address several times, once per type.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo *found = nullptr;
    // The temporary UTF-8 copy lives until the end of this statement, long enough for the call.
    // The port is not passed; it is added to each endpoint below.
    const int status = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (status != 0) {
#ifdef Q_OS_WIN
        if (status == WSAHOST_NOT_FOUND || status == WSANO_DATA)
            return nothing;
        return SocketError::fromSystem(status);
#else
        switch (status) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
            return nothing;
        // Here the real reason is in errno, not in the status.
        case EAI_SYSTEM:
            return SocketError::last();
        default:
            return SocketError::described(QStringLiteral("failed to lookup address information: ")
                + QString::fromLocal8Bit(gai_strerror(status)));
        }
#endif
    }
    std::vector<Ipv4Endpoint> endpoints;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        sockaddr_in address;
        // Copied out rather than read through a cast pointer, which avoids alignment and aliasing
        // trouble.
        std::memcpy(&address, entry->ai_addr, sizeof address);
        endpoints.push_back({ ntohl(address.sin_addr.s_addr), port });
    }
    // The endpoints are copies, so the resolver's list can go before they are returned.
    freeaddrinfo(found);
    // A successful result therefore holds at least one endpoint, which NetTransport::open relies
    // on.
    if (endpoints.empty())
        return nothing;
    return endpoints;
}

} // namespace host
