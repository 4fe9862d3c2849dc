#include "device/firmware/firmwarefile.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace device {

namespace {

constexpr qsizetype kHeaderSize = 76;
constexpr qsizetype kDigestedBytes = 44;
constexpr qsizetype kSegmentHeaderSize = 17;

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

std::variant<FirmwareFile, QString> FirmwareFile::parseFile(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderSize)
        return QStringLiteral("Invalid firmware file: too small");
    if (!bytes.startsWith("#enf"))
        return QStringLiteral("Invalid firmware file: wrong signature");
    const QByteArray digest
        = QCryptographicHash::hash(bytes.left(kDigestedBytes), QCryptographicHash::Sha256);
    const QByteArray stored = bytes.mid(kDigestedBytes, 32);
    if (digest.size() != stored.size())
        return QStringLiteral("Invalid firmware file: hash length mismatch");
    if (digest != stored)
        return QStringLiteral("Invalid firmware file: hash verification failed");

    FirmwareFile file;
    file.ident = QString::fromUtf8(bytes.mid(12, 32).replace('\0', QByteArray()));
    const quint64 totalSize = le32(bytes, 8);
    quint64 processed = 0;
    qsizetype at = kHeaderSize;
    while (processed < totalSize && at < bytes.size() && at + kSegmentHeaderSize <= bytes.size()) {
        FirmwareSegment segment;
        segment.filledValue = quint8(bytes.at(at));
        segment.baseAddr = le32(bytes, at + 1);
        segment.dataLen = le32(bytes, at + 5);
        segment.crc32 = le32(bytes, at + 9);
        const quint64 storedLength = le32(bytes, at + 13);
        at += kSegmentHeaderSize;
        if (quint64(at) + storedLength > quint64(bytes.size()))
            return QStringLiteral("Invalid firmware file: segment data overflow");
        segment.data = bytes.mid(at, qsizetype(storedLength));
        at += qsizetype(storedLength);
        processed += storedLength;
        file.segments.push_back(std::move(segment));
    }
    return file;
}

} // namespace device
