#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace model {

// Base-250 words: every multi-byte number of the processor's blocks is two bytes, high digit
// first, each digit 0 … 249. Values outside 0 … 62499 cannot be represented and are clamped,
// so a stray value never produces a digit of 250 or more.
constexpr int kWordMax = 249 * 250 + 249;

inline void appendWord(std::vector<std::uint8_t> &out, int value)
{
    const int clamped = value < 0 ? 0 : (value > kWordMax ? kWordMax : value);
    out.push_back(static_cast<std::uint8_t>(clamped / 250));
    out.push_back(static_cast<std::uint8_t>(clamped % 250));
}

// Reads the digits as they come; a digit above 249 from a faulty peer still gives a number.
inline int readWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] * 250 + bytes[at + 1];
}

// A block byte: values outside 0 … 255 are clamped for the same reason.
inline void appendByte(std::vector<std::uint8_t> &out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)));
}

} // namespace model
