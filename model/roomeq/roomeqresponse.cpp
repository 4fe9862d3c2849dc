/*
 * Compares two magnitude curves over one logarithmic frequency grid and finds where they lie
 * furthest apart. The comparison takes its frequencies from the grid, then at each one sums the
 * biquad magnitudes of the filters and, separately, the gains that libeq reports for the bands.
 * Both sums are in decibels, because sections in series multiply and their decibels therefore add.
 * Nothing is kept between calls, so each function can also be used alone.
 */
#include "model/roomeq/roomeqresponse.h"

#include "libeq/libeq.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace model {

namespace {

struct Biquad
{
    double b0, b1, b2, a0, a1, a2;
};

// The cookbook's peaking and shelving sections with the shelf's Q (not its slope).
Biquad cookbook(const RoomEqFilter &filter)
{
    // Dividing by 40 makes this the square root of the linear gain: a peaking section has a in the
    // numerator and 1/a in the denominator, so its centre gain is a squared. For 6 dB, a is about
    // 1.41 and the centre gain about 2.
    const double a = std::pow(10.0, filter.gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * filter.frequencyHz / RoomEqResponse::kSampleRate;
    const double cosW = std::cos(w0);
    // Q is a divisor, so it must be above zero here.
    const double alpha = std::sin(w0) / (2.0 * filter.q);
    const double shelf = 2.0 * std::sqrt(a) * alpha;
    switch (filter.type) {
    case RoomEqFilterType::Peaking:
        return { 1 + alpha * a, -2 * cosW, 1 - alpha * a, 1 + alpha / a, -2 * cosW, 1 - alpha / a };
    case RoomEqFilterType::LowShelf:
        return { a * ((a + 1) - (a - 1) * cosW + shelf), 2 * a * ((a - 1) - (a + 1) * cosW),
            a * ((a + 1) - (a - 1) * cosW - shelf), (a + 1) + (a - 1) * cosW + shelf,
            -2 * ((a - 1) + (a + 1) * cosW), (a + 1) + (a - 1) * cosW - shelf };
    case RoomEqFilterType::HighShelf:
        // The high shelf is the return after the switch; a new filter type without its own case
        // would be computed as a high shelf too.
        break;
    }
    return { a * ((a + 1) + (a - 1) * cosW + shelf), -2 * a * ((a - 1) + (a + 1) * cosW),
        a * ((a + 1) + (a - 1) * cosW - shelf), (a + 1) - (a - 1) * cosW + shelf,
        2 * ((a - 1) - (a + 1) * cosW), (a + 1) - (a - 1) * cosW - shelf };
}

} // namespace

std::vector<double> RoomEqResponse::grid()
{
    const double octaves = std::log2(kHighHz / kLowHz);
    // 20 Hz to 20 kHz is about 9.97 octaves, so 956.7 is rounded up to 957 steps, which gives 958
    // points with both ends included.
    const int steps = int(std::ceil(octaves * kPointsPerOctave));
    std::vector<double> out;
    out.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        out.push_back(kLowHz * std::pow(kHighHz / kLowHz, double(i) / steps));
    return out;
}

double RoomEqResponse::filterDb(const RoomEqFilter &filter, double hz)
{
    if (!filter.enabled)
        return 0.0;
    const Biquad s = cookbook(filter);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / kSampleRate);
    const std::complex<double> z2 = z1 * z1;
    // The coefficients are not divided by a0 beforehand; keeping a0 in the denominator gives the
    // same ratio.
    const std::complex<double> h = (s.b0 + s.b1 * z1 + s.b2 * z2) / (s.a0 + s.a1 * z1 + s.a2 * z2);
    return 20.0 * std::log10(std::abs(h));
}

double RoomEqResponse::requestedDb(std::span<const RoomEqFilter> filters, double hz)
{
    double sum = 0.0;
    for (const RoomEqFilter &filter : filters)
        sum += filterDb(filter, hz);
    return sum;
}

double RoomEqResponse::achievedDb(std::span<const EqBand> bands, double hz)
{
    std::int64_t hundredths = 0;
    for (const EqBand &band : bands) {
        if (band.isBypassed())
            continue;
        // Both Q fields are in hundredths, while frequency and gain are in tenths: 1000 is 100 Hz
        // and 70 is a Q of 0.7.
        const double q = band.isPeq() ? band.q : band.sq;
        hundredths
            += get_gain_value(hz, band.frequency / 10.0, band.gain / 10.0, q / 100.0, band.type);
    }
    return double(hundredths) / 100.0;
}

RoomEqResponse::Comparison RoomEqResponse::compare(
    std::span<const RoomEqFilter> filters, std::span<const EqBand> bands)
{
    Comparison out;
    out.frequencies = grid();
    for (const double hz : out.frequencies) {
        const double requested = requestedDb(filters, hz);
        const double achieved = achievedDb(bands, hz);
        out.requested.push_back(requested);
        out.achieved.push_back(achieved);
        const double deviation = std::abs(achieved - requested);
        // Strictly greater keeps the first of equal maxima; identical curves leave 0 dB at kLowHz.
        if (deviation > out.maxDeviationDb) {
            out.maxDeviationDb = deviation;
            out.maxDeviationHz = hz;
        }
    }
    return out;
}

} // namespace model
