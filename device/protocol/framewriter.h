#pragma once

#include <QByteArray>

namespace device {

// Growing byte list for request frames and parameter blocks.
class FrameWriter
{
public:
    [[nodiscard]] const QByteArray &bytes() const { return m_bytes; }

    void writeU8(quint8 byte) { m_bytes.append(char(byte)); }
    // A base-250 word (value clamped to 0 … 62499).
    void writeU16(int value);
    void writeBytes(const QByteArray &bytes) { m_bytes.append(bytes); }
    // n zero bytes.
    void advance(int count);

private:
    QByteArray m_bytes;
};

} // namespace device
