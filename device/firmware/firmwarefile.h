#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace device {

// One partition of a firmware image: where it goes, what the processor is told about it, and
// the bytes stored for it in the file.
struct FirmwareSegment
{
    quint8 filledValue = 0;
    quint32 baseAddr = 0;
    quint32 dataLen = 0;
    quint32 crc32 = 0;
    QByteArray data;
};

// A parsed "*.enf" image: little-endian header "#enf", total size, a 32-byte model text and a
// SHA-256 digest of the first 44 bytes, then 17-byte segment headers each followed by its data.
struct FirmwareFile
{
    QString ident;
    std::vector<FirmwareSegment> segments;

    // The image, or the exact error text ("Invalid firmware file: …").
    static core::Result<FirmwareFile> parseFile(const QByteArray &bytes);
};

} // namespace device
