#include "device/firmware/firmwarefile.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace device {

namespace {

constexpr qsizetype kHeaderSize = 76;
constexpr qsizetype kDigestedBytes = 44;
constexpr qsizetype kSegmentHeaderSize = 17;
// A processor image has a handful of partitions; a file claiming more is not an image, and
// walking millions of empty segment headers would only waste time and memory.
constexpr std::size_t kMaxSegments = 256;

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

core::Result<FirmwareFile> FirmwareFile::parseFile(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderSize)
        return core::Error { QStringLiteral("Invalid firmware file: too small") };
    if (!bytes.startsWith("#enf"))
        return core::Error { QStringLiteral("Invalid firmware file: wrong signature") };
    const QByteArray digest
        = QCryptographicHash::hash(bytes.left(kDigestedBytes), QCryptographicHash::Sha256);
    const QByteArray stored = bytes.mid(kDigestedBytes, 32);
    if (digest.size() != stored.size())
        return core::Error { QStringLiteral("Invalid firmware file: hash length mismatch") };
    if (digest != stored)
        return core::Error { QStringLiteral("Invalid firmware file: hash verification failed") };

    FirmwareFile file;
    file.ident = QString::fromUtf8(bytes.mid(12, 32).replace('\0', QByteArray()));
    const quint64 totalSize = le32(bytes, 8);
    quint64 processed = 0;
    qsizetype at = kHeaderSize;
    while (processed < totalSize && at < bytes.size() && at + kSegmentHeaderSize <= bytes.size()) {
        if (file.segments.size() == kMaxSegments)
            return core::Error { QStringLiteral("Invalid firmware file: too many segments") };
        FirmwareSegment segment;
        segment.filledValue = quint8(bytes.at(at));
        segment.baseAddr = le32(bytes, at + 1);
        segment.dataLen = le32(bytes, at + 5);
        segment.crc32 = le32(bytes, at + 9);
        const quint64 storedLength = le32(bytes, at + 13);
        at += kSegmentHeaderSize;
        if (quint64(at) + storedLength > quint64(bytes.size()))
            return core::Error { QStringLiteral("Invalid firmware file: segment data overflow") };
        segment.data = bytes.mid(at, qsizetype(storedLength));
        at += qsizetype(storedLength);
        processed += storedLength;
        file.segments.push_back(std::move(segment));
    }
    // The walk also stops at the end of the file: an image cut short there would otherwise be
    // flashed in part and reported as a success.
    if (file.segments.empty())
        return core::Error { QStringLiteral("Invalid firmware file: no segments") };
    if (processed != totalSize) {
        return core::Error { QLatin1String("Invalid firmware file: the segments hold ")
            + QString::number(processed) + QLatin1String(" bytes, the header declares ")
            + QString::number(totalSize) };
    }
    return file;
}

} // namespace device
