#pragma once

#include "model/eq/eqband.h"

#include <cstdint>
#include <string>

namespace model {

// Gain range of the EQ bars and of the curve's vertical axis, in tenths of a decibel.
inline constexpr std::int32_t GAIN_MIN = -240;
inline constexpr std::int32_t GAIN_MAX = 120;

// The editing rules every EQ control applies to a band: limits, steps and the Q format.
// Stateless; one instance per device page is shared by the curve, the bars and their inputs.
class EqService
{
public:
    static constexpr std::int32_t kFreqMin = 197; // 19.7 Hz, table code 1
    static constexpr std::int32_t kFreqMax = 202000; // 20.2 kHz, table code 361
    static constexpr std::int32_t kQMin = 40;
    static constexpr std::int32_t kPeqQMax = 12800;
    static constexpr std::int32_t kShelfQMax = 200;

    // A band's own limit counts only when present and not 0.
    [[nodiscard]] std::int32_t getGainMin(const EqBand &band) const;
    [[nodiscard]] std::int32_t getGainMax(const EqBand &band) const;
    [[nodiscard]] std::int32_t getFreqMin(const EqBand &band) const;
    [[nodiscard]] std::int32_t getFreqMax(const EqBand &band) const;
    [[nodiscard]] std::int32_t getQMin(const EqBand &band) const;
    [[nodiscard]] std::int32_t getQMax(const EqBand &band) const;
    // `q` for a peaking band, `sq` for a shelf.
    [[nodiscard]] std::int32_t getQValue(const EqBand &band) const;
    // The band's name, or its 1-based position.
    [[nodiscard]] std::string getEQName(int position, const EqBand &band) const;

    // Each step changes the band in place and returns the new value. A gain step is 0.1 dB;
    // frequency and Q steps move by table entries, after snapping up to the table.
    std::int32_t gainStep(EqBand &band, int n) const;
    std::int32_t freqStep(EqBand &band, int n) const;
    std::int32_t qStep(EqBand &band, int n) const;

    // Stores a Q value into the field that the band's type uses.
    void setQValue(EqBand &band, std::int32_t value) const;
    void setEQType(EqBand &band, int type) const;
    void setEQType(EqBand &band, FilterType type) const;

    // Hundredths as text with exactly two decimals ("1.00", "0.40").
    static std::string formatQ(std::int32_t value);
};

} // namespace model
