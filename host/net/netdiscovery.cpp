/*
 * Looks for processors by sending a multicast probe from each usable interface address of the
 * machine and listening on the same socket for what comes back. One search stops at the first
 * datagram; the other keeps listening on each address for the whole wait and gathers the distinct
 * senders. Both take the address list and the group from the settings, and both pass over an
 * interface whose socket cannot be set up, so one bad adapter does not end the search.
 */
#include "host/net/netdiscovery.h"

#include "host/bridge/consoleout.h"
#include "host/net/udpsocket.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

namespace host {

namespace {

Q_LOGGING_CATEGORY(lcNet, "app.io.net")

constexpr qint32 kAnswerWaitMs = 1000;
// The searches return only the sender; the bytes serve the console line of the single search.
constexpr qsizetype kAnswerCapacity = 1024;

// "[0A, FF]": each byte as two upper-case hex digits.
QString hexList(const QByteArray &bytes)
{
    QStringList items;
    items.reserve(bytes.size());
    for (const char byte : bytes) {
        // Going through quint8 keeps a negative char from widening: the byte 0xFF prints as FF,
        // not FFFFFFFF.
        items.append(
            QStringLiteral("%1").arg(uint(quint8(byte)), 2, 16, QLatin1Char('0')).toUpper());
    }
    return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace

QByteArray discoveryProbe()
{
    return QByteArray(8, '\x00') + QByteArray(8, '\xff');
}

bool isDiscoveryAddress(quint32 address)
{
    const bool loopback = address >> 24 == 127;
    // The upper half of the address against 169 * 256 + 254 = 43518.
    const bool linkLocal = address >> 16 == (169u << 8 | 254u);
    return !loopback && !linkLocal;
}

core::Result<Ipv4Endpoint, SocketError> discoverProcessor(const NetSettings &settings)
{
    // Calling an empty std::function would throw, so a missing lister counts as a list that cannot
    // be obtained.
    const auto addresses = settings.listAddresses ? settings.listAddresses() : std::nullopt;
    if (!addresses)
        return SocketError::described(QStringLiteral("other error"));

    const QByteArray probe = discoveryProbe();
    for (const quint32 address : *addresses) {
        if (!isDiscoveryAddress(address))
            continue;
        const QString interfaceText = Ipv4Endpoint { address, 0 }.addressText();
        // Port 0 lets the system pick a free port. The socket lasts for one turn of the loop, so
        // its group membership and late answers do not carry over to the next interface.
        auto socket = UdpSocket::bound({ address, 0 });
        if (!socket)
            continue;
        if (!socket->joinMulticastGroup(settings.discoveryGroup.address, address)
            || !socket->setMulticastLoop(false) || !socket->setReceiveTimeout(kAnswerWaitMs))
            continue;
        // A probe that could not be sent is not fatal: an answer may come all the same.
        (void)socket->sendTo(probe, settings.discoveryGroup);
        const auto answer = socket->receiveFrom(kAnswerCapacity);
        if (answer) {
            settings.console(QLatin1String("received on ") + interfaceText + QLatin1String(": ")
                + hexList(answer->bytes));
            return answer->sender;
        }
        // Other receive errors are not logged; either way the next address gets its turn.
        if (answer.error().kind() == SocketError::Kind::TimedOut)
            qCDebug(lcNet).noquote() << QLatin1String("Timeout on interface ") + interfaceText;
    }
    return SocketError::described(
        QStringLiteral("No response on any interface after attempt"), SocketError::Kind::TimedOut);
}

core::Result<std::vector<Ipv4Endpoint>, SocketError> discoverProcessors(const NetSettings &settings)
{
    const auto addresses = settings.listAddresses ? settings.listAddresses() : std::nullopt;
    if (!addresses)
        return SocketError::described(QStringLiteral("other error"));

    const QByteArray probe = discoveryProbe();
    std::vector<Ipv4Endpoint> found;
    for (const quint32 address : *addresses) {
        if (!isDiscoveryAddress(address))
            continue;
        auto socket = UdpSocket::bound({ address, 0 });
        if (!socket)
            continue;
        if (!socket->joinMulticastGroup(settings.discoveryGroup.address, address)
            || !socket->setMulticastLoop(false))
            continue;
        (void)socket->sendTo(probe, settings.discoveryGroup);
        QElapsedTimer clock;
        clock.start();
        // Every answer within the second; each wait is what is left of it.
        for (qint64 left = kAnswerWaitMs; left > 0; left = kAnswerWaitMs - clock.elapsed()) {
            // The loop condition keeps the wait above zero, which setReceiveTimeout would refuse.
            // An answer after 300 ms leaves 700 ms for the next one.
            if (!socket->setReceiveTimeout(qint32(left)))
                break;
            const auto answer = socket->receiveFrom(kAnswerCapacity);
            if (!answer)
                break;
            // Address and port are compared together, so a device answering twice from one port is
            // listed once.
            if (std::find(found.begin(), found.end(), answer->sender) == found.end())
                found.push_back(answer->sender);
        }
    }
    return found;
}

} // namespace host
