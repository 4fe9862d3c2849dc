/*
 * Converts numbers to base-250 words and back and sums frame bytes: 1000 becomes [4, 0], and 70000
 * is clamped to 62499, or [249, 249].
 */
#include "device/protocol/bytecodec.h"

#include <algorithm>

namespace device {

std::array<quint8, 2> toBase250(int value)
{
    const int v = std::clamp(value, 0, kBase250Max);
    return { quint8(v / 250), quint8(v % 250) };
}

int fromBase250(quint8 high, quint8 low)
{
    // Only the low digit is reduced, so 250 there counts as 0.
    return high * 250 + low % 250;
}

quint8 frameChecksum(const QByteArray &bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return sum > 252 ? 0 : sum;
}

} // namespace device
