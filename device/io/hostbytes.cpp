/*
 * Converts a JSON array to bytes all or nothing: one unsuitable item discards the whole result,
 * while an empty array gives an empty but present value.
 */
#include "device/io/hostbytes.h"

namespace device {

std::optional<QByteArray> bytesFromJson(const host::Json &value)
{
    if (!value.is_array())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(value.size()));
    for (const auto &item : value) {
        if (!item.is_number_integer())
            return std::nullopt;
        // Read as 64 bits so that 256 fails the range test instead of wrapping to 0.
        const auto byte = item.get<qint64>();
        if (byte < 0 || byte > 255)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

} // namespace device
