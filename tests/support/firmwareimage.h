#pragma once

#include "sim/updatemode.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QtEndian>

#include <vector>

namespace testsupport {

// One segment of a firmware image: where it goes, its bytes, its pad byte, and whether its
// CRC is deliberately wrong.
struct FirmwareSegment
{
    quint32 baseAddr;
    QByteArray data;
    quint8 fill = 0xff;
    bool spoilCrc = false;
};

inline QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(v, out.data());
    return out;
}

// An image as the firmware tools write it; the CRC covers the data padded to its chunks.
inline QByteArray firmwareImage(
    const std::vector<FirmwareSegment> &segments, const QByteArray &ident = "MZ350 V2.1")
{
    quint32 total = 0;
    for (const auto &s : segments)
        total += quint32(s.data.size());
    QByteArray header = QByteArray("#enf") + le32(7) + le32(total);
    QByteArray identBytes = ident;
    identBytes.resize(32, '\0');
    header += identBytes;
    header += QCryptographicHash::hash(header, QCryptographicHash::Sha256);
    QByteArray body;
    for (const auto &s : segments) {
        const quint32 crc = sim::UpdateMode::crc32(s.data) ^ (s.spoilCrc ? 1u : 0u);
        body += char(s.fill) + le32(s.baseAddr) + le32(quint32(s.data.size())) + le32(crc)
            + le32(quint32(s.data.size())) + s.data;
    }
    return header + body;
}

// Bytes that differ from their neighbours, so a shifted copy shows.
inline QByteArray bytePattern(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char(quint8(i * 31 + 7));
    return out;
}

} // namespace testsupport
