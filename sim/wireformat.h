#pragma once

#include <QByteArray>

#include <cstdint>

namespace sim {

// The processor's own reading of the link format: base-250 words, the 8-bit frame checksum and
// [1, n, data] link reports. Written independently of the program's device layer on purpose, so
// the two readings of the byte layout check each other.

constexpr quint8 kFrameStart = 254;
constexpr quint8 kKeepAlive = 255;
constexpr int kReportData = 60;

inline quint8 checksumOf(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (const char byte : bytes)
        sum = (sum + quint8(byte)) & 0xffu;
    return sum > 252 ? 0 : quint8(sum);
}

inline int wordAt(const QByteArray &bytes, qsizetype at)
{
    return quint8(bytes.at(at)) * 250 + quint8(bytes.at(at + 1)) % 250;
}

inline QByteArray word(int value)
{
    QByteArray out(2, '\0');
    out[0] = char(quint8(value / 250));
    out[1] = char(quint8(value % 250));
    return out;
}

// A reply frame: 254, total length, data, checksum.
inline QByteArray replyFrame(const QByteArray &data)
{
    QByteArray frame;
    frame.append(char(kFrameStart));
    frame.append(char(quint8(data.size() + 3)));
    frame.append(data);
    frame.append(char(checksumOf(frame)));
    return frame;
}

} // namespace sim
