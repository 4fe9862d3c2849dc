/*
 * Appends base-250 words and zero filler to a growing byte list; writeU16(300) adds 1 and 50, and
 * a negative advance() adds nothing.
 */
#include "device/protocol/framewriter.h"

#include "device/protocol/bytecodec.h"

#include <algorithm>

namespace device {

void FrameWriter::writeU16(int value)
{
    const auto word = toBase250(value);
    m_bytes.append(char(word[0]));
    m_bytes.append(char(word[1]));
}

void FrameWriter::advance(int count)
{
    m_bytes.append(QByteArray(std::max(count, 0), '\0'));
}

} // namespace device
