/*
 * Appends the checksum to outgoing frames and checks incoming ones. The directions do not mirror
 * each other: serialize() expects a payload that already holds the start and length bytes, while
 * deserialize() returns one without them.
 */
#include "device/protocol/deviceframe.h"

#include "device/protocol/bytecodec.h"

namespace device {

namespace {
QString invalidFrame()
{
    return QStringLiteral("invalid frame");
}
QString checksumError()
{
    return QStringLiteral("checksum error");
}
} // namespace

QByteArray DeviceFrame::serialize() const
{
    if (!m_payload)
        return {};
    QByteArray bytes = *m_payload;
    if (m_withChecksum)
        bytes.append(char(frameChecksum(bytes)));
    return bytes;
}

Result<DeviceFrame> DeviceFrame::deserialize(const QByteArray &bytes, bool withChecksum)
{
    if (bytes.isEmpty())
        return Result<DeviceFrame>::fail(invalidFrame());
    const auto first = quint8(bytes.at(0));
    if (first == kKeepAliveByte)
        return Result<DeviceFrame>::ok(
            DeviceFrame(QByteArray(1, char(kKeepAliveByte)), withChecksum));
    if (first != kStartByte || bytes.size() < 2)
        return Result<DeviceFrame>::fail(invalidFrame());

    // The length counts the whole frame: for [254, 5, a, b, sum] the first 4 bytes are summed and
    // compared with index 4.
    const int length = quint8(bytes.at(1));
    if (withChecksum) {
        if (length < 3)
            return Result<DeviceFrame>::fail(invalidFrame());
        if (length > bytes.size()
            || frameChecksum(bytes.first(length - 1)) != quint8(bytes.at(length - 1)))
            return Result<DeviceFrame>::fail(checksumError());
    }
    // For that frame 5 bytes are asked for from offset 2 but only 3 remain, giving a, b, sum.
    return Result<DeviceFrame>::ok(DeviceFrame(bytes.mid(2, length), withChecksum));
}

} // namespace device
