#pragma once

#include <cstdint>
#include <span>

namespace eq {

// C++ face of the EQ response math, one per device page. The per-point functions forward to the
// C library (whose plot size and gain range are shared by every view); the column functions
// compute a band's coefficients once and evaluate it at many frequencies, with results equal to
// the per-point functions. Nothing allocates; UI thread only.
class EqMath
{
public:
    void setWH(double w, double h);
    void setGainRange(double min, double max);

    [[nodiscard]] double get_x_from_value(double freq) const;
    [[nodiscard]] double get_y_from_value(double gain) const;
    [[nodiscard]] double get_value_from_x(double x) const;
    [[nodiscard]] double get_value_from_y(double y) const;

    [[nodiscard]] std::int32_t get_gain_value(
        double freqX, double f, double db, double q, std::int32_t eqType) const;
    [[nodiscard]] std::int32_t get_high_gain_value(
        double x, double f, bool isSub, std::int32_t slope) const;
    [[nodiscard]] std::int32_t get_low_gain_value(
        double x, double f, bool isSub, std::int32_t slope) const;

    // Clears the upper halves of the vector registers. Code that ran AVX instructions before
    // (Qt's drawing does) leaves them in use, and every SSE instruction of the math that follows,
    // libm's log10 included, then pays a state-transition penalty: responses ran ten to fifteen
    // times slower. The column functions call it first; it costs one instruction.
    static void clearUpperVectorState();

    // The per-column term of the response (sin² of half the angle) for each frequency in hertz;
    // computed once per redraw and shared by every band. `phis` must be as long as `freqs`.
    static void columnPhis(std::span<const double> freqs, std::span<double> phis);

    // Responses at the columns given by columnPhis(), in hundredths of a dB; `out` must be as
    // long as `phis`.
    static void gainValues(std::span<const double> phis, double f, double db, double q,
        std::int32_t eqType, std::span<std::int32_t> out);
    static void highGainValues(std::span<const double> phis, double f, bool isSub,
        std::int32_t slope, std::span<std::int32_t> out);
    static void lowGainValues(std::span<const double> phis, double f, bool isSub,
        std::int32_t slope, std::span<std::int32_t> out);
};

} // namespace eq
