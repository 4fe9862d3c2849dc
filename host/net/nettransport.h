#pragma once

#include "host/bridge/commandtable.h"
#include "host/net/netsettings.h"
#include "host/net/udpsocket.h"

#include <optional>

namespace host {

class SocketError;

// The network transport behind the net_* host commands: discovery and the one host socket,
// a UDP socket connected to the processor. Lives on the host thread; commands run one at a time
// there, so the socket needs no lock.
class NetTransport
{
public:
    explicit NetTransport(EventSink events, NetSettings settings = {});

    HostReply ioList();
    // Every processor that answers the discovery: [{"addr", "port"}, …].
    HostReply discoverAll();
    HostReply open(const QString &addr, quint16 port);
    HostReply write(const QByteArray &data);
    HostReply read(qint32 timeout);
    HostReply close();

private:
    // Refused, reset and aborted mean the peer is gone: "disconnected" is raised before the
    // Disconnected reply. Everything else is Other with the system's text.
    HostReply transferFailure(const SocketError &error);

    EventSink m_events;
    NetSettings m_settings;
    std::optional<UdpSocket> m_socket;
};

// net_io_list, net_new, net_write, net_read and net_close over one shared transport.
void addNetCommands(CommandTable &table, const EventSink &events, NetSettings settings = {});

} // namespace host
