/*
 * Carries out the net_* commands: finding processors, opening one UDP socket towards a processor,
 * exchanging datagrams over it and closing it. The commands share one transport object, and a
 * successful open must come before write or read, which otherwise answer NoSocket. Socket errors
 * become reply texts here, and one that means the peer is gone also raises an event. Discovery
 * works on sockets of its own and leaves the open one alone.
 */
#include "host/net/nettransport.h"

#include "host/bridge/consoleout.h"
#include "host/ioerror.h"
#include "host/net/netdiscovery.h"

#include <memory>

namespace host {

namespace {

// A little more than the longest frame the processor sends.
constexpr qsizetype kReadCapacity = 1050;
// Longer than any exchange with the processor takes; a longer wait is a mistake of the caller.
constexpr qint32 kMaxReadTimeout = 60000;

} // namespace

NetTransport::NetTransport(EventSink events, NetSettings settings)
    : m_events(std::move(events))
    , m_settings(std::move(settings))
{ }

HostReply NetTransport::ioList()
{
    const auto peer = discoverProcessor(m_settings);
    // Discovery and open reply with the plain error text; write and read wrap theirs in an IoError
    // rendering.
    if (!peer)
        return HostReply::fail(peer.error().text());
    Json result = Json::object();
    result["addr"] = peer->addressText().toStdString();
    result["port"] = peer->port;
    return HostReply::ok(std::move(result));
}

HostReply NetTransport::discoverAll()
{
    const auto peers = discoverProcessors(m_settings);
    if (!peers)
        return HostReply::fail(peers.error().text());
    // Starts as an array so that finding nobody replies with [] rather than null.
    Json result = Json::array();
    for (const Ipv4Endpoint &peer : *peers)
        result.push_back({ { "addr", peer.addressText().toStdString() }, { "port", peer.port } });
    return HostReply::ok(std::move(result));
}

HostReply NetTransport::open(const QString &addr, quint16 port)
{
    // The old socket goes first, so a failed open leaves none: later writes and reads answer
    // NoSocket instead of reaching the former peer.
    m_socket.reset();
    auto socket = UdpSocket::bound({ 0, 0 });
    if (!socket)
        return HostReply::fail(socket.error().text());
    const auto peers = resolveIpv4(addr, port);
    if (!peers)
        return HostReply::fail(peers.error().text());
    // Each address in the resolver's order until one takes; the last failure is reported.
    std::optional<SocketError> failure;
    for (const Ipv4Endpoint &peer : *peers) {
        // Connecting a UDP socket sends nothing. It fixes the peer, so that send needs no address
        // and datagrams from other senders are not delivered; success does not show that anyone is
        // listening.
        const auto connected = socket->connectTo(peer);
        if (connected) {
            failure.reset();
            break;
        }
        failure = connected.error();
    }
    // An empty peer list would pass as success here, but resolveIpv4 reports that case as an
    // error.
    if (failure)
        return HostReply::fail(failure->text());
    m_socket = std::move(*socket);
    return HostReply::ok(true);
}

HostReply NetTransport::write(const QByteArray &data)
{
    if (!m_socket)
        return HostReply::fail(IoError::noSocket().render());
    // Success means that the system took the datagram, not that the processor received it.
    if (const auto sent = m_socket->send(data); !sent)
        return transferFailure(sent.error());
    return HostReply::ok(nullptr);
}

HostReply NetTransport::read(qint32 timeout)
{
    if (!m_socket)
        return HostReply::fail(IoError::noSocket().render());
    // Zero or a negative wait would let one read hold the host thread, and every command
    // queued behind it, for ever; the UI always passes a positive time-out.
    if (timeout <= 0) {
        return HostReply::fail(IoError::other(QLatin1String("invalid timeout ")
            + QString::number(timeout) + QLatin1String(" ms: must be at least 1 ms"))
                                   .render());
    }
    if (timeout > kMaxReadTimeout) {
        return HostReply::fail(IoError::other(QLatin1String("invalid timeout ")
            + QString::number(timeout) + QLatin1String(" ms: must be at most ")
            + QString::number(kMaxReadTimeout) + QLatin1String(" ms"))
                                   .render());
    }
    // A time-out that cannot be set leaves the previous one in force; the read goes ahead.
    (void)m_socket->setReceiveTimeout(timeout);
    // A datagram longer than the capacity loses its tail on POSIX systems, while Windows reports
    // an error for it.
    const auto datagram = m_socket->receiveFrom(kReadCapacity);
    if (!datagram) {
        m_settings.console(QLatin1String("recv error: timeout is ") + QString::number(timeout)
            + QLatin1Char(' ') + datagram.error().text());
        // A time-out is not a disconnection: it replies Other, raises no event and leaves the
        // socket open for the next read.
        return transferFailure(datagram.error());
    }
    return HostReply::ok(bytesToJson(datagram->bytes));
}

HostReply NetTransport::close()
{
    // Closing without an open socket also prints the line and succeeds.
    m_settings.console(QStringLiteral("net close"));
    m_socket.reset();
    return HostReply::ok(nullptr);
}

HostReply NetTransport::transferFailure(const SocketError &error)
{
    if (error.meansDisconnected()) {
        // The event sink may be empty; then the reply alone tells of the loss. The socket itself
        // stays until close or the next open.
        if (m_events)
            m_events(QStringLiteral("disconnected"));
        return HostReply::fail(IoError::disconnected().render());
    }
    return HostReply::fail(IoError::other(error.text()).render());
}

void addNetCommands(CommandTable &table, const EventSink &events, NetSettings settings)
{
    // Each handler holds a share of the transport, so it lives as long as the last of them, and
    // the socket opened by net_new is the one net_write and net_read use.
    const auto transport = std::make_shared<NetTransport>(events, std::move(settings));
    table.add(QStringLiteral("net_io_list"), {},
        [transport](const CommandArgs &) { return transport->ioList(); });
    table.add(QStringLiteral("net_discover_all"), {},
        [transport](const CommandArgs &) { return transport->discoverAll(); });
    table.add(QStringLiteral("net_new"), { ArgKind::Addr, ArgKind::Port },
        [transport](const CommandArgs &args) { return transport->open(args.addr, args.port); });
    table.add(QStringLiteral("net_write"), { ArgKind::Data },
        [transport](const CommandArgs &args) { return transport->write(args.data); });
    table.add(QStringLiteral("net_read"), { ArgKind::Timeout },
        [transport](const CommandArgs &args) { return transport->read(args.timeout); });
    table.add(QStringLiteral("net_close"), {},
        [transport](const CommandArgs &) { return transport->close(); });
}

} // namespace host
