/*
 * Moves datagrams between the UDP sockets and the simulated processor, driven by the event loop.
 * Each request is passed to the processor, then the replies that are due go out and one timer is
 * set for the next. Only the latest sender is remembered, so waiting replies go to that peer.
 * Discovery depends on the serving socket being bound first.
 */
#include "sim/udpsimserver.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace sim {

UdpSimServer::UdpSimServer(std::shared_ptr<SimProcessor> processor, QObject *parent)
    : QObject(parent)
    , m_processor(std::move(processor))
{
    // Single-shot because sendReadyReplies() works out a new wait each time.
    m_replyTimer.setSingleShot(true);
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpSimServer::readRequests);
    connect(&m_discovery, &QUdpSocket::readyRead, this, &UdpSimServer::readProbes);
    connect(&m_replyTimer, &QTimer::timeout, this, &UdpSimServer::sendReadyReplies);
}

std::optional<QString> UdpSimServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_socket.bind(address, port))
        return m_socket.errorString();
    return std::nullopt;
}

std::optional<QString> UdpSimServer::enableDiscovery()
{
    const QHostAddress bound = m_socket.localAddress();
    // Sharing the address lets other programs on this machine bind the discovery port too.
    if (!m_discovery.bind(QHostAddress::AnyIPv4, kDiscoveryPort,
            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return m_discovery.errorString();
    // Join on the interface that carries the serving address; on the any-address, on all.
    bool joined = false;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::CanMulticast))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (bound == QHostAddress::AnyIPv4 || entry.ip() == bound) {
                // The join stands left of the || so that it is tried even after an earlier
                // success; one success is enough. The break keeps an interface with several
                // addresses from being joined twice.
                joined = m_discovery.joinMulticastGroup(kDiscoveryGroup, interface) || joined;
                break;
            }
        }
    }
    if (!joined)
        return QStringLiteral("could not join the discovery group on any interface");
    return std::nullopt;
}

void UdpSimServer::readProbes()
{
    while (m_discovery.hasPendingDatagrams()) {
        const QNetworkDatagram probe = m_discovery.receiveDatagram(1024);
        if (!probe.isValid())
            continue;
        // Answer from the serving socket: its port is the one the prober will link to.
        m_socket.writeDatagram(
            QByteArray("MZ-350"), probe.senderAddress(), quint16(probe.senderPort()));
    }
}

void UdpSimServer::setRequestLimit(int requests, std::function<void()> reached)
{
    m_requestLimit = requests;
    m_limitReached = std::move(reached);
}

void UdpSimServer::readRequests()
{
    while (m_socket.hasPendingDatagrams()) {
        if (m_requestLimit > 0 && m_requests >= m_requestLimit)
            return;
        const QNetworkDatagram datagram = m_socket.receiveDatagram(2048);
        if (!datagram.isValid())
            continue;
        // With a limit of 3, the third datagram never reaches the processor, and replies still
        // waiting for the first two are dropped with the timer. Without a limit nothing is
        // counted.
        if (m_requestLimit > 0 && ++m_requests >= m_requestLimit) {
            m_replyTimer.stop();
            if (m_limitReached)
                m_limitReached();
            return;
        }
        m_peer = datagram.senderAddress();
        m_peerPort = quint16(datagram.senderPort());
        m_processor->receiveReport(datagram.data());
    }
    sendReadyReplies();
}

void UdpSimServer::sendReadyReplies()
{
    const int latency = m_processor->knobs().latencyMs;
    while (true) {
        const auto next = m_processor->nextReportAt();
        if (!next)
            return;
        // The latency is added to the time the processor set for the report, so both delays add
        // up.
        const auto due = *next + std::chrono::milliseconds(latency);
        const auto now = SimProcessor::Clock::now();
        if (due > now) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
            // The cast cuts off fractions, so the extra millisecond keeps the timer from firing
            // early: 2.4 ms left becomes a wait of 3.
            m_replyTimer.start(int(wait.count()) + 1);
            return;
        }
        if (auto report = m_processor->takeReport()) {
            // Longer reports pass unchanged, and the default size of 0 pads nothing.
            if (report->size() < m_paddedReportSize)
                report->append(QByteArray(m_paddedReportSize - report->size(), '\0'));
            m_socket.writeDatagram(*report, m_peer, m_peerPort);
        }
    }
}

} // namespace sim
