/*
 * Works out what a link reaches from the transport and the Identify answer it carried, and derives
 * the name backups are kept under. The transport's dynamic type separates network from USB, and
 * the answer's wording separates simulators from real units.
 */
#include "device/connection/linkidentity.h"

#include "device/io/hiddeviceio.h"
#include "device/io/netdeviceio.h"

#include <QStringList>

namespace device {

bool answersAsSimulator(const QString &answer)
{
    // Only a whole, upper-case word counts: "MZ-350 SIM 1.0" matches, "MZ-350 SIMPLE" does not.
    return answer.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("SIM"));
}

LinkIdentity LinkIdentity::of(const DeviceIo *io, const QByteArray &answerPayload)
{
    LinkIdentity identity;
    if (!io)
        return identity;
    // The probe's payload ends with the frame's checksum byte, which is no part of the text.
    identity.answer
        = QString::fromUtf8(answerPayload.chopped(answerPayload.isEmpty() ? 0 : 1)).trimmed();
    const bool simulator = answersAsSimulator(identity.answer);
    if (const auto *net = dynamic_cast<const NetDeviceIo *>(io)) {
        identity.kind = simulator ? Kind::SimulatorTool : Kind::Network;
        identity.address = net->addr() + QLatin1Char(':') + QString::number(net->port());
    } else {
        // Any transport other than a NetDeviceIo lands here; the ids stay 0 unless it is a
        // HidDeviceIo.
        identity.kind = simulator ? Kind::BuiltInSimulator : Kind::Usb;
        if (const auto *hid = dynamic_cast<const HidDeviceIo *>(io)) {
            identity.vendorId = hid->vid();
            identity.productId = hid->pid();
        }
    }
    return identity;
}

QString LinkIdentity::backupUnit() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::BuiltInSimulator:
    case Kind::SimulatorTool:
        return QStringLiteral("simulator");
    case Kind::OfflineFile:
        return QStringLiteral("offline");
    case Kind::Network:
        return address;
    case Kind::Usb:
        // An empty answer falls back to zero-padded hexadecimal ids: 0x1a2 and 0x5 give
        // "usb-01a2-0005".
        return answer.isEmpty() ? QStringLiteral("usb-%1-%2")
                                      .arg(vendorId, 4, 16, QLatin1Char('0'))
                                      .arg(productId, 4, 16, QLatin1Char('0'))
                                : answer;
    }
    return {};
}

} // namespace device
