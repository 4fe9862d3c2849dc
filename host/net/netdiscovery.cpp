#include "host/net/netdiscovery.h"

#include "host/bridge/consoleout.h"
#include "host/net/udpsocket.h"

#include <QLoggingCategory>
#include <QStringList>

namespace host {

namespace {

Q_LOGGING_CATEGORY(lcNet, "app.io.net")

constexpr qint32 kAnswerWaitMs = 1000;
constexpr qsizetype kAnswerCapacity = 1024;

// "[0A, FF]": each byte as two upper-case hex digits.
QString hexList(const QByteArray &bytes)
{
    QStringList items;
    items.reserve(bytes.size());
    for (const char byte : bytes) {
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
    const bool linkLocal = address >> 16 == (169u << 8 | 254u);
    return !loopback && !linkLocal;
}

core::Result<Ipv4Endpoint, SocketError> discoverProcessor(const NetSettings &settings)
{
    const auto addresses = settings.listAddresses ? settings.listAddresses() : std::nullopt;
    if (!addresses)
        return SocketError::described(QStringLiteral("other error"));

    const QByteArray probe = discoveryProbe();
    for (const quint32 address : *addresses) {
        if (!isDiscoveryAddress(address))
            continue;
        const QString interfaceText = Ipv4Endpoint { address, 0 }.addressText();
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
        if (answer.error().kind() == SocketError::Kind::TimedOut)
            qCDebug(lcNet).noquote() << QLatin1String("Timeout on interface ") + interfaceText;
    }
    return SocketError::described(
        QStringLiteral("No response on any interface after attempt"), SocketError::Kind::TimedOut);
}

} // namespace host
