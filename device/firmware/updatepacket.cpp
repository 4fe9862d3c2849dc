/*
 * Frames a command with its parameters for the link and takes such a frame apart again.
 */
#include "device/firmware/updatepacket.h"

#include <QtEndian>

namespace device {

QByteArray UpdatePacket::serialize() const
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint16>(FRAME_HEADER, out.data());
    // The 7 covers header, length, command and sum (2 + 2 + 1 + 2), so 32 parameter bytes announce
    // 39.
    qToLittleEndian<quint16>(quint16(7 + params.size()), out.data() + 2);
    out.append(char(command));
    out.append(params);
    quint16 sum = 0;
    for (const char byte : out)
        sum = quint16(sum + quint8(byte));
    QByteArray tail(2, '\0');
    qToLittleEndian<quint16>(sum, tail.data());
    return out + tail;
}

std::optional<UpdatePacket> UpdatePacket::deserialize(const QByteArray &bytes)
{
    if (bytes.size() < 7 || qFromLittleEndian<quint16>(bytes.constData()) != FRAME_HEADER)
        return std::nullopt;
    const auto length = qFromLittleEndian<quint16>(bytes.constData() + 2);
    // A length below 7 would make the parameter count below negative, which mid() takes as
    // everything up to the end.
    if (length < 7 || bytes.size() < length)
        return std::nullopt;
    return UpdatePacket { quint8(bytes.at(4)), bytes.mid(5, length - 7) };
}

} // namespace device
