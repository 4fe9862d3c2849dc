#pragma once

#include <QByteArray>

namespace device {

// Cursor over the bytes of a reply or a parameter block. Reads past the end give zero bytes
// (the block decoder decides what a short block means) and never touch memory beyond it.
class FrameReader
{
public:
    explicit FrameReader(QByteArray bytes)
        : m_bytes(std::move(bytes))
    { }

    [[nodiscard]] int offset() const { return m_offset; }
    [[nodiscard]] bool atEnd() const { return m_offset >= m_bytes.size(); }

    quint8 readU8();
    // A base-250 word.
    int readU16();
    QByteArray readBytes(int count);
    void advance(int count);

private:
    QByteArray m_bytes;
    int m_offset = 0;
};

} // namespace device
