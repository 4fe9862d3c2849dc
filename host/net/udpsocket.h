#pragma once

#include "core/result.h"
#include "host/net/ipv4endpoint.h"
#include "host/net/socketerror.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace host {

// One datagram as received, with the address and port it came from.
struct Datagram
{
    QByteArray bytes;
    Ipv4Endpoint sender;
};

// An IPv4 UDP socket over the system's socket API (BSD sockets, or Windows Sockets behind
// Q_OS_WIN). Owns its handle and closes it when destroyed or moved over; one thread at a time.
class UdpSocket
{
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket &&other) noexcept;
    UdpSocket &operator=(UdpSocket &&other) noexcept;
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;

    // A new socket bound to the local address and port (0.0.0.0 and 0 let the system choose).
    static core::Result<UdpSocket, SocketError> bound(Ipv4Endpoint local);

    void close();

    core::Result<void, SocketError> connectTo(Ipv4Endpoint peer);
    // Membership of the group on the interface that holds interfaceAddress.
    core::Result<void, SocketError> joinMulticastGroup(quint32 group, quint32 interfaceAddress);
    core::Result<void, SocketError> setMulticastLoop(bool enabled);
    // A time-out of 0 would mean "wait for ever" to the system, so only 1 ms and more are
    // accepted; anything else fails and leaves the time-out in force unchanged.
    core::Result<void, SocketError> setReceiveTimeout(qint32 milliseconds);

    core::Result<void, SocketError> sendTo(const QByteArray &bytes, Ipv4Endpoint peer);
    // Sends to the connected peer.
    core::Result<void, SocketError> send(const QByteArray &bytes);
    // Waits for one datagram of up to capacity bytes (a longer one is cut to that size).
    core::Result<Datagram, SocketError> receiveFrom(qsizetype capacity);

private:
#ifdef Q_OS_WIN
    using Handle = quintptr;
    static constexpr Handle kNoHandle = ~Handle(0);
#else
    using Handle = int;
    static constexpr Handle kNoHandle = -1;
#endif
    explicit UdpSocket(Handle handle)
        : m_handle(handle)
    { }

    Handle m_handle = kNoHandle;
};

// Looks the host name (or dotted address) up through the system resolver and returns its
// IPv4 addresses in the resolver's order. A name with no IPv4 address fails with
// "could not resolve to any addresses".
core::Result<std::vector<Ipv4Endpoint>, SocketError> resolveIpv4(const QString &host, quint16 port);

} // namespace host
