#pragma once

#include "model/params/blockcodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

// Conversions and error texts the session's parts share: block bytes between the model's and
// Qt's containers, and the link's own texts for a missing answer or link.
namespace device::SessionBytes {

inline QString notAnswered()
{
    return QStringLiteral("bytes is null");
}

inline QString notConnected()
{
    return QStringLiteral("not connected");
}

inline QString noFileAccess()
{
    return QStringLiteral("no file access");
}

inline QByteArray toQBytes(const model::Bytes &bytes)
{
    return { reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()) };
}

inline model::Bytes toBytes(const QByteArray &bytes)
{
    return { bytes.cbegin(), bytes.cend() };
}

inline std::span<const std::uint8_t> spanOf(const QByteArray &bytes)
{
    return { reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()) };
}

} // namespace device::SessionBytes
