#pragma once

#include "sim/simprocessor.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace sim {

// Serves a simulated processor over UDP: every datagram is one link report, every reply report
// goes back as one datagram to the peer that sent the request. With discovery on it also answers
// the multicast probe, from the serving socket, so the prober learns the port to talk to.
class UdpSimServer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kDiscoveryPort = 35503;
    static inline const QHostAddress kDiscoveryGroup { QStringLiteral("234.13.15.57") };

    explicit UdpSimServer(std::shared_ptr<SimProcessor> processor, QObject *parent = nullptr);

    // Binds the serving socket; returns the error text on failure.
    std::optional<QString> listen(const QHostAddress &address, quint16 port);
    // Pads every reply report with zero bytes to this size, as a HID device does (0: reports
    // go out at their own length).
    void setPaddedReportSize(int bytes) { m_paddedReportSize = bytes; }
    static constexpr int kHidReportSize = 64;

    // Joins the discovery group on the interface that owns the bound address.
    std::optional<QString> enableDiscovery();

    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }

    // Goes silent once it has taken this many requests, as a processor switched off in the
    // middle of a job: the last one goes unanswered, later ones are not read, and `reached`
    // runs once (the tool exits there). 0: never.
    void setRequestLimit(int requests, std::function<void()> reached);

private:
    void readRequests();
    void readProbes();
    void sendReadyReplies();

    std::shared_ptr<SimProcessor> m_processor;
    QUdpSocket m_socket;
    QUdpSocket m_discovery;
    QHostAddress m_peer;
    quint16 m_peerPort = 0;
    int m_paddedReportSize = 0;
    QTimer m_replyTimer;
    int m_requestLimit = 0;
    int m_requests = 0;
    std::function<void()> m_limitReached;
};

} // namespace sim
