#pragma once

#include <QByteArray>

#include <optional>

namespace device {

// The firmware-update packet, both directions, little-endian: header 78 DA, total length,
// command, parameters, and the 16-bit sum of everything before it.
struct UpdatePacket
{
    static constexpr quint16 FRAME_HEADER = 55928;

    quint8 command = 0;
    QByteArray params;

    [[nodiscard]] QByteArray serialize() const;
    // Nothing for fewer than 7 bytes, another header, or fewer bytes than announced; the
    // trailing sum is not checked.
    static std::optional<UpdatePacket> deserialize(const QByteArray &bytes);
};

} // namespace device
