#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace model {

// Little-endian byte buffer with a cursor, used for in-memory snapshots such as a copied EQ band.
// Writing past the end grows the buffer; reading past the end yields zeros and marks an overrun,
// so a short input never reads foreign memory. Value type, single thread.
class ByteBuffer
{
public:
    static constexpr std::size_t kInitialRoom = 2048;

    ByteBuffer();
    explicit ByteBuffer(std::span<const std::uint8_t> bytes);

    // Bytes held (room included for an empty buffer) and the cursor.
    [[nodiscard]] std::size_t len() const { return m_bytes.size(); }
    [[nodiscard]] std::size_t pos() const { return m_pos; }
    void seek(std::size_t position);

    void write(std::span<const std::uint8_t> bytes);
    void writeI8(std::int8_t value);
    void writeU8(std::uint8_t value);
    void writeBool(bool value);
    void writeI16(std::int16_t value);
    void writeU16(std::uint16_t value);
    void writeI32(std::int32_t value);
    void writeU32(std::uint32_t value);

    std::vector<std::uint8_t> read(std::size_t count);
    std::uint8_t readU8();
    std::int8_t readI8();
    // Only the byte 1 reads as true.
    bool readBool();
    std::uint16_t readU16();
    std::int16_t readI16();
    std::uint32_t readU32();
    std::int32_t readI32();
    std::uint64_t readU64();

    // True once a read went past the end of the bytes.
    [[nodiscard]] bool overrun() const { return m_overrun; }

    // The bytes from 0 up to the furthest cursor position reached.
    [[nodiscard]] std::vector<std::uint8_t> buffer() const;

private:
    void put(std::uint64_t value, std::size_t width);
    std::uint64_t take(std::size_t width);
    void advance(std::size_t width);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_highWater = 0;
    bool m_overrun = false;
};

} // namespace model
