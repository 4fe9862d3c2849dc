#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace device {

// Every multi-byte number of the device protocol travels as a base-250 word, high digit
// first, so data bytes never reach the markers 250 … 255.
constexpr int kBase250Max = 249 * 250 + 249;

// [floor(v / 250), v mod 250]; v outside 0 … kBase250Max is clamped into it so that a word
// never produces a marker byte.
std::array<quint8, 2> toBase250(int value);
int fromBase250(quint8 high, quint8 low);

// Running byte sum modulo 256; a sum above 252 gives 0, so a checksum never looks like a
// marker.
quint8 frameChecksum(const QByteArray &bytes);

} // namespace device
