#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Closed-form magnitude of digital second-order sections at 48 kHz, shared by the exported
// per-point functions and the column-wise functions of EqMath so both give identical results.
// Header-only and allocation-free; not part of the exported interface.
namespace eq::detail {

inline constexpr double kDecades = 3.3053513694466234; // log10(2020): 10 Hz … 20.2 kHz
inline constexpr double kRadPerHz = 0.0001308996; // 2π / 48000, rounded
inline constexpr double kHalfRadPerHz = 0.0000654498;
inline constexpr double kButterworthDivisor = 1.414213562373095; // 2Q for Q = 1/√2
inline constexpr double kBesselDivisor = 1.1547005383792517; // 2Q for Q = 1/√3

// sin² of half the angle of the evaluation frequency.
inline double phiAt(double freq)
{
    const double s = std::sin(freq * kHalfRadPerHz);
    return s * s;
}

// |H|² of one section as a polynomial in φ: N(φ) / D(φ), each n0 + φ·(n1 + φ·n2).
struct Section
{
    double n0, n1, n2;
    double d0, d1, d2;

    static Section from(double b0, double b1, double b2, double a0, double a1, double a2)
    {
        const double bs = b0 + b1 + b2;
        const double as = a0 + a1 + a2;
        return { bs * bs, -4.0 * (b0 * b1 + b1 * b2 + 4.0 * b0 * b2), 16.0 * b0 * b2, as * as,
            -4.0 * (a0 * a1 + a1 * a2 + 4.0 * a0 * a2), 16.0 * a0 * a2 };
    }

    [[nodiscard]] double numerator(double phi) const { return n0 + phi * (n1 + phi * n2); }
    [[nodiscard]] double denominator(double phi) const { return d0 + phi * (d1 + phi * d2); }

    // Response in decibels at the given φ.
    [[nodiscard]] double decibels(double phi) const
    {
        return 10.0 * std::log10(numerator(phi) / denominator(phi));
    }

    // toHundredths(sections · decibels(φ)), without the logarithm where it cannot matter: when
    // N and D differ by at most 0.2 % / sections, the response lies within ±0.0087 dB and the
    // hundredths truncate to 0. Far from a band's centre most columns are such, and the
    // logarithm is the costliest step of a curve.
    [[nodiscard]] std::int32_t hundredths(double phi, int sections) const;
    // The same past the test for 0, given N(φ) / D(φ).
    [[nodiscard]] std::int32_t hundredthsOfRatio(double ratio, double phi, int sections) const;
};

// Hundredths of a dB truncated towards zero, saturated to the 32-bit range; NaN gives 0.
inline std::int32_t toHundredths(double decibels)
{
    const double v = decibels * 100.0;
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483649.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline std::int32_t Section::hundredths(double phi, int sections) const
{
    const double n = numerator(phi);
    const double d = denominator(phi);
    if (std::abs(n - d) <= (0.002 / sections) * d)
        return 0;
    return hundredthsOfRatio(n / d, phi, sections);
}

inline std::int32_t Section::hundredthsOfRatio(double ratio, double phi, int sections) const
{
    // The natural logarithm costs half of log10. Its result differs from the reference one by a
    // few units in the last place, which changes the truncated hundredths only when the value
    // lies that close to a whole hundredth; there the reference formula decides.
    constexpr double kHundredthsPerNeper = 434.29448190325182; // 1000 / ln 10
    const double fast = sections * kHundredthsPerNeper * std::log(ratio);
    if (std::abs(fast) < 1e9) {
        const auto whole = static_cast<double>(static_cast<std::int64_t>(fast));
        const double fraction = std::abs(fast - whole);
        const double margin = 1e-9 * std::max(1.0, std::abs(fast));
        if (fraction > margin && fraction < 1.0 - margin)
            return static_cast<std::int32_t>(whole);
    }
    return toHundredths(sections * decibels(phi));
}

// The band types the processor knows; anything else has no response.
inline bool bandSection(double f, double db, double q, std::int32_t eqType, Section &out)
{
    const double w0 = f * kRadPerHz;
    const double s = std::sin(w0);
    const double c = std::cos(w0);
    switch (eqType) {
    case 0: {
        const double a = std::pow(10.0, db / 40.0);
        const double alpha = s / (2.0 * q);
        out = Section::from(
            1.0 + a * alpha, -2.0 * c, 1.0 - a * alpha, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
        return true;
    }
    case 1: {
        // Reciprocal of the cookbook low shelf of the opposite gain: same magnitude, B = 1/A.
        const double b = std::pow(10.0, -db / 40.0);
        const double beta = s * std::sqrt(b) / q;
        out = Section::from((b + 1.0) + (b - 1.0) * c - beta, -2.0 * ((b - 1.0) + (b + 1.0) * c),
            (b + 1.0) + (b - 1.0) * c + beta, b * ((b + 1.0) - (b - 1.0) * c - beta),
            2.0 * b * ((b - 1.0) - (b + 1.0) * c), b * ((b + 1.0) - (b - 1.0) * c + beta));
        return true;
    }
    case 2: {
        const double b = std::pow(10.0, -db / 40.0);
        const double beta = s * std::sqrt(b) / q;
        out = Section::from((b + 1.0) - (b - 1.0) * c - beta, 2.0 * ((b - 1.0) - (b + 1.0) * c),
            (b + 1.0) - (b - 1.0) * c + beta, b * ((b + 1.0) + (b - 1.0) * c - beta),
            -2.0 * b * ((b - 1.0) + (b + 1.0) * c), b * ((b + 1.0) + (b - 1.0) * c + beta));
        return true;
    }
    default:
        return false;
    }
}

// Number of identical sections and the section Q divisor for a filter slope. The subwoofer has
// its own table (Linkwitz-Riley, Butterworth, Bessel); elsewhere slope k is k + 1 Butterworth
// sections, and a negative slope, which the processor never sends, counts as the gentlest.
struct Slope
{
    int sections;
    double divisor;
};

inline Slope slopeOf(std::int32_t isSub, std::int32_t slope)
{
    if (isSub == 0)
        return { slope > 0 ? slope + 1 : 1, kButterworthDivisor };
    switch (slope) {
    case 0:
        return { 3, kButterworthDivisor };
    case 1:
        return { 2, kButterworthDivisor };
    case 3:
        return { 2, kBesselDivisor };
    case 4:
        return { 1, kBesselDivisor };
    default:
        return { 1, kButterworthDivisor };
    }
}

inline Section passSection(double f, double divisor, bool highPass)
{
    const double w0 = f * kRadPerHz;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / divisor;
    const double b0 = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    const double b1 = highPass ? -(1.0 + c) : 1.0 - c;
    return Section::from(b0, b1, b0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

} // namespace eq::detail
