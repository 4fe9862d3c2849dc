/*
 * Reads and writes little-endian numbers at a cursor shared by both directions. The write methods
 * go through put() or write(), which grow the storage, and the read methods go through take(),
 * which does not. Either way advance() moves the cursor and raises the high-water mark that
 * decides how much buffer() returns. To read back what was just written, seek to its start first.
 */
#include "model/params/bytebuffer.h"

#include <algorithm>

namespace model {

// The initial room is real zero bytes, so reading inside it gives zeros without marking an
// overrun.
ByteBuffer::ByteBuffer()
    : m_bytes(kInitialRoom, 0)
{ }

ByteBuffer::ByteBuffer(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes.begin(), bytes.end())
{ }

void ByteBuffer::seek(std::size_t position)
{
    // Seeking does not resize, but it counts as reaching the position: zeros skipped inside the
    // storage appear in buffer(), and seeking back does not shorten it.
    m_pos = position;
    m_highWater = std::max(m_highWater, m_pos);
}

void ByteBuffer::advance(std::size_t width)
{
    m_pos += width;
    m_highWater = std::max(m_highWater, m_pos);
}

void ByteBuffer::put(std::uint64_t value, std::size_t width)
{
    if (m_pos + width > m_bytes.size())
        m_bytes.resize(m_pos + width, 0);
    // Lowest byte first: 0x0102 with width 2 is stored as 02, 01.
    for (std::size_t i = 0; i < width; ++i)
        m_bytes[m_pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
    advance(width);
}

std::uint64_t ByteBuffer::take(std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t at = m_pos + i;
        // Missing bytes count as zero at their own place: a four-byte read with two bytes left
        // returns those two as the low half, sets the overrun mark and still moves the cursor by
        // four.
        if (at < m_bytes.size())
            value |= static_cast<std::uint64_t>(m_bytes[at]) << (8 * i);
        else
            m_overrun = true;
    }
    advance(width);
    return value;
}

void ByteBuffer::write(std::span<const std::uint8_t> bytes)
{
    if (m_pos + bytes.size() > m_bytes.size())
        m_bytes.resize(m_pos + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos));
    advance(bytes.size());
}

void ByteBuffer::writeI8(std::int8_t value)
{
    put(static_cast<std::uint8_t>(value), 1);
}

void ByteBuffer::writeU8(std::uint8_t value)
{
    put(value, 1);
}

void ByteBuffer::writeBool(bool value)
{
    put(value ? 1U : 0U, 1);
}

void ByteBuffer::writeI16(std::int16_t value)
{
    // The unsigned cast keeps the bit pattern, so -2 is stored as FE FF and readI16() casts it
    // back to -2.
    put(static_cast<std::uint16_t>(value), 2);
}

void ByteBuffer::writeU16(std::uint16_t value)
{
    put(value, 2);
}

void ByteBuffer::writeI32(std::int32_t value)
{
    put(static_cast<std::uint32_t>(value), 4);
}

void ByteBuffer::writeU32(std::uint32_t value)
{
    put(value, 4);
}

std::vector<std::uint8_t> ByteBuffer::read(std::size_t count)
{
    std::vector<std::uint8_t> out(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(take(1));
    return out;
}

std::uint8_t ByteBuffer::readU8()
{
    return static_cast<std::uint8_t>(take(1));
}

std::int8_t ByteBuffer::readI8()
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(take(1)));
}

bool ByteBuffer::readBool()
{
    return take(1) == 1;
}

std::uint16_t ByteBuffer::readU16()
{
    return static_cast<std::uint16_t>(take(2));
}

std::int16_t ByteBuffer::readI16()
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(take(2)));
}

std::uint32_t ByteBuffer::readU32()
{
    return static_cast<std::uint32_t>(take(4));
}

std::int32_t ByteBuffer::readI32()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(take(4)));
}

std::uint64_t ByteBuffer::readU64()
{
    return take(8);
}

std::vector<std::uint8_t> ByteBuffer::buffer() const
{
    // A seek or an overrunning read can put the mark beyond the stored bytes, so the end is
    // limited to what exists.
    const std::size_t end = std::min(m_highWater, m_bytes.size());
    return { m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(end) };
}

} // namespace model
