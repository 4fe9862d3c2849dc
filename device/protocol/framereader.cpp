/*
 * Reads bytes, words and blocks through one offset that moves by the requested amount even past
 * the end, so later fields keep their positions in a short block.
 */
#include "device/protocol/framereader.h"

#include "device/protocol/bytecodec.h"

#include <algorithm>

namespace device {

quint8 FrameReader::readU8()
{
    const quint8 byte = m_offset < m_bytes.size() ? quint8(m_bytes.at(m_offset)) : 0;
    ++m_offset;
    return byte;
}

int FrameReader::readU16()
{
    // Separate statements fix the order; C++ leaves the evaluation order of function arguments
    // open.
    const quint8 high = readU8();
    const quint8 low = readU8();
    return fromBase250(high, low);
}

QByteArray FrameReader::readBytes(int count)
{
    const int n = std::max(count, 0);
    QByteArray bytes = m_offset < m_bytes.size() ? m_bytes.mid(m_offset, n) : QByteArray();
    // Pads a short tail: asking for 4 bytes with 1 left gives that byte and three zeros.
    bytes.resize(n, '\0');
    m_offset += n;
    return bytes;
}

void FrameReader::advance(int count)
{
    m_offset += std::max(count, 0);
}

} // namespace device
