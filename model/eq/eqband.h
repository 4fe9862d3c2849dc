#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace model {

// Filter type of a band; the number is what a band's `type` holds and what the processor gets.
enum class FilterType : int {
    PEQ = 0, // peaking (bell), shaped by `q`
    LS = 1, // low shelf, shaped by `sq`
    HS = 2, // high shelf, shaped by `sq`
};

// One equalizer band in the processor's units: frequency in tenths of a hertz, gain in tenths of
// a decibel, Q values in hundredths. Owned by its parameter field; the curve, bars and panels
// edit it in place on the UI thread.
class EqBand
{
public:
    static constexpr std::size_t kSnapshotSize = 12;

    // A `FilterType` number; kept as an integer so an unknown type from the processor survives a
    // round trip. Anything other than PEQ counts as a shelf.
    int type = static_cast<int>(FilterType::PEQ);
    std::int32_t frequency = 0;
    std::int32_t gain = 0;
    std::int32_t q = 100;
    std::int32_t sq = 40;
    // Whether the bypass flag may change.
    bool canBypass = true;

    // Optional display name and own limits; absent (or 0) means the EQ service's defaults.
    std::optional<std::string> name;
    std::optional<std::int32_t> gainMin;
    std::optional<std::int32_t> gainMax;
    std::optional<std::int32_t> freqMin;
    std::optional<std::int32_t> freqMax;

    [[nodiscard]] bool isBypassed() const { return m_isBypassed; }
    // Changes the flag only while canBypass is true.
    void setBypassed(bool bypassed);

    [[nodiscard]] bool isPeq() const { return type == static_cast<int>(FilterType::PEQ); }

    // 12 bytes, little-endian: type u8, frequency u32, gain i16, q u16, sq u16, bypass u8.
    [[nodiscard]] std::vector<std::uint8_t> serialize() const;
    // Reads a snapshot made by serialize(); the bypass flag goes through setBypassed(). A snapshot
    // shorter than 12 bytes leaves the band unchanged and gives false.
    bool deserialize(std::span<const std::uint8_t> bytes);

    // The table frequency `steps` codes away from the code that the frequency snaps up to.
    static std::int32_t nearestFrequency(std::int32_t frequency, int steps = 0);

    bool operator==(const EqBand &) const = default;

private:
    bool m_isBypassed = false;
};

} // namespace model
