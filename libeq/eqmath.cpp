#include "libeq/eqmath.h"

#include "libeq/biquad.h"
#include "libeq/libeq.h"

#include <algorithm>
#include <array>
#include <cassert>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MZ350_CLEAR_UPPER_VECTOR_STATE 1
#endif

namespace eq {

#ifdef MZ350_CLEAR_UPPER_VECTOR_STATE
namespace {
// The target attribute lets this one function use an AVX intrinsic in a build whose baseline lacks
// AVX. It may run only after the processor check in clearUpperVectorState(), since an older
// processor would stop on an illegal instruction.
__attribute__((target("avx"))) void zeroUpperHalves()
{
    _mm256_zeroupper();
}
} // namespace
#endif

void EqMath::clearUpperVectorState()
{
#ifdef MZ350_CLEAR_UPPER_VECTOR_STATE
    if (__builtin_cpu_supports("avx"))
        zeroUpperHalves();
#endif
}

namespace {

// Section::hundredths() for every column, in two passes over blocks of columns: N(φ) and D(φ)
// and their ratio for the whole block first, a loop the compiler vectorises, then the logarithm
// only where the response can differ from 0. The logarithms of a block follow one another with
// nothing waiting on them, so they overlap. The same operations as hundredths(), so the same
// values.
void sectionValues(const detail::Section &section, int sections, std::span<const double> phis,
    std::span<std::int32_t> out, std::size_t n)
{
    constexpr std::size_t kBlock = 256;
    std::array<double, kBlock> ratios {};
    // 1 where the logarithm is needed; a double rather than a flag, as SSE2 can select doubles.
    std::array<double, kBlock> needsLog {};
    const double threshold = 0.002 / sections;
    // Section::numerator() and denominator() written out on copies of the coefficients, which
    // the vectoriser needs.
    const double n0 = section.n0, n1 = section.n1, n2 = section.n2;
    const double d0 = section.d0, d1 = section.d1, d2 = section.d2;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        const double *phi = phis.data() + start;
        for (std::size_t i = 0; i < count; ++i) {
            const double num = n0 + phi[i] * (n1 + phi[i] * n2);
            const double den = d0 + phi[i] * (d1 + phi[i] * d2);
            ratios[i] = num / den;
            needsLog[i] = std::abs(num - den) <= threshold * den ? 0.0 : 1.0;
        }
        std::int32_t *values = out.data() + start;
        for (std::size_t i = 0; i < count; ++i)
            values[i]
                = needsLog[i] != 0.0 ? section.hundredthsOfRatio(ratios[i], phi[i], sections) : 0;
    }
}

void passValues(std::span<const double> phis, double f, bool isSub, std::int32_t slope,
    bool highPass, std::span<std::int32_t> out)
{
    assert(out.size() >= phis.size());
    const detail::Slope s = detail::slopeOf(isSub ? 1 : 0, slope);
    const detail::Section section = detail::passSection(f, s.divisor, highPass);
    sectionValues(section, s.sections, phis, out, std::min(phis.size(), out.size()));
}

} // namespace

void EqMath::setWH(double w, double h)
{
    eq_set_wh(w, h);
}

void EqMath::setGainRange(double min, double max)
{
    eq_set_gain_range(min, max);
}

double EqMath::get_x_from_value(double freq) const
{
    return eq_get_x_from_value(freq);
}

double EqMath::get_y_from_value(double gain) const
{
    return eq_get_y_from_value(gain);
}

double EqMath::get_value_from_x(double x) const
{
    return eq_get_value_from_x(x);
}

double EqMath::get_value_from_y(double y) const
{
    return eq_get_value_from_y(y);
}

std::int32_t EqMath::get_gain_value(
    double freqX, double f, double db, double q, std::int32_t eqType) const
{
    // The leading :: picks the C function; without it the name would find this method again and
    // recurse without end.
    return ::get_gain_value(freqX, f, db, q, eqType);
}

std::int32_t EqMath::get_high_gain_value(double x, double f, bool isSub, std::int32_t slope) const
{
    return ::get_high_gain_value(x, f, isSub ? 1 : 0, slope);
}

std::int32_t EqMath::get_low_gain_value(double x, double f, bool isSub, std::int32_t slope) const
{
    return ::get_low_gain_value(x, f, isSub ? 1 : 0, slope);
}

void EqMath::columnPhis(std::span<const double> freqs, std::span<double> phis)
{
    clearUpperVectorState();
    assert(phis.size() >= freqs.size());
    const std::size_t n = std::min(freqs.size(), phis.size());
    for (std::size_t i = 0; i < n; ++i)
        phis[i] = detail::phiAt(freqs[i]);
}

void EqMath::gainValues(std::span<const double> phis, double f, double db, double q,
    std::int32_t eqType, std::span<std::int32_t> out)
{
    clearUpperVectorState();
    assert(out.size() >= phis.size());
    const std::size_t n = std::min(phis.size(), out.size());
    detail::Section section {};
    if (!detail::bandSection(f, db, q, eqType, section)) {
        std::fill_n(out.begin(), n, 0);
        return;
    }
    sectionValues(section, 1, phis, out, n);
}

void EqMath::highGainValues(std::span<const double> phis, double f, bool isSub, std::int32_t slope,
    std::span<std::int32_t> out)
{
    clearUpperVectorState();
    passValues(phis, f, isSub, slope, true, out);
}

void EqMath::lowGainValues(std::span<const double> phis, double f, bool isSub, std::int32_t slope,
    std::span<std::int32_t> out)
{
    clearUpperVectorState();
    passValues(phis, f, isSub, slope, false, out);
}

} // namespace eq
