/*
 * Checks the plot-axis conversions, the filter responses and the EqMath wrapper of the equalizer
 * library. Positions depend on a process-wide plot size and gain range that must be set before
 * they are read, while the response functions take all their input as arguments and return
 * hundredths of a decibel. Expected values come from closed formulas where possible. The faster
 * routes, skipped logarithms and whole columns at once, are instead compared for exact equality
 * with the plain computation, because a result one hundredth off would already be a change.
 */
#include "libeq/biquad.h"
#include "libeq/eqmath.h"
#include "libeq/libeq.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The library's plot state is shared by the whole process, so every test reading positions sets
// it first.
class LibEq : public ::testing::Test
{
protected:
    // Replaces whatever an earlier test left in the shared state. The gain range spans 360 units
    // over a height of 300, so one step in y is 1.2 gain units.
    void SetUp() override
    {
        eq_set_wh(1000, 300);
        eq_set_gain_range(-240, 120);
    }
};

} // namespace

// The axis is logarithmic from 10 to 20200, so x is 1000 × log(f / 10) / log(2020). For 1000 that
// is 1000 × 2 / 3.30535, about 605.08.
TEST_F(LibEq, FrequencyAxis)
{
    EXPECT_EQ(eq_get_x_from_value(10), 0.0);
    EXPECT_NEAR(eq_get_x_from_value(20200), 1000.0, 1e-9);
    EXPECT_NEAR(eq_get_x_from_value(1000), 605.08, 0.005);
    // Values below 10 are held at the left edge; for 0 the logarithm alone would give minus
    // infinity.
    EXPECT_EQ(eq_get_x_from_value(5), 0.0);
    EXPECT_EQ(eq_get_x_from_value(0), 0.0);
    // No clamp at the right edge.
    EXPECT_GT(eq_get_x_from_value(22000), 1000.0);
    EXPECT_NEAR(eq_get_value_from_x(0), 10.0, 1e-9);
    EXPECT_NEAR(eq_get_value_from_x(1000), 20200.0, 1e-6);
    // The tolerance is relative, since rounding in the exponent grows with the frequency it
    // produces.
    for (const double f : { 19.7, 100.0, 1234.5, 20000.0 })
        EXPECT_NEAR(eq_get_value_from_x(eq_get_x_from_value(f)), f, f * 1e-12) << f;
}

// The gain axis is linear with the highest gain at the top: y is (120 - gain) / 360 × 300, which
// puts 0 at 100.
TEST_F(LibEq, GainAxis)
{
    EXPECT_EQ(eq_get_y_from_value(120), 0.0);
    EXPECT_EQ(eq_get_y_from_value(-240), 300.0);
    EXPECT_EQ(eq_get_y_from_value(0), 100.0);
    EXPECT_EQ(eq_get_value_from_y(100), 0.0);
    EXPECT_EQ(eq_get_value_from_y(300), -240.0);

    // The last caller wins.
    eq_set_wh(500, 600);
    eq_set_gain_range(-120, 120);
    // The new range is symmetric, so 0 sits halfway down the new height of 600.
    EXPECT_EQ(eq_get_y_from_value(0), 300.0);
    EXPECT_NEAR(eq_get_x_from_value(20200), 500.0, 1e-9);
}

// Zero sizes give NaN or infinity rather than a trap or a made-up position, so a caller has to set
// both size and range before using a result.
TEST_F(LibEq, PlotStateUnsetGivesNoUsablePositions)
{
    eq_set_wh(0, 0);
    eq_set_gain_range(0, 0);
    EXPECT_TRUE(std::isnan(eq_get_y_from_value(10)));
    EXPECT_TRUE(std::isnan(eq_get_value_from_y(10)));
    EXPECT_TRUE(std::isinf(eq_get_value_from_x(10)));
}

// Results are in hundredths of a decibel, so 600 means 6 dB. Type 0 is a peak, 1 a low shelf and 2
// a high shelf; other types contribute nothing. With a Q of 0.4 a shelf climbs slowly, which is
// why 20 Hz under a 100 Hz corner reaches 555 and not the full 600.
TEST(LibEqGain, BandResponses)
{
    const struct
    {
        const char *what;
        double x, f, db, q;
        std::int32_t type;
        std::int32_t expected;
        std::int32_t tolerance;
    } cases[] = {
        { "peak +6 at centre", 1000, 1000, 6, 1, 0, 600, 1 },
        { "peak -6 at centre", 1000, 1000, -6, 1, 0, -600, 1 },
        { "peak far below", 20, 1000, 6, 1, 0, 0, 2 },
        { "peak far above", 20000, 1000, 6, 1, 0, 0, 2 },
        { "peak 0 dB is flat", 1000, 1000, 0, 1, 0, 0, 0 },
        { "low shelf below corner", 20, 100, 6, 0.4, 1, 555, 2 },
        { "low shelf far above", 10000, 100, 6, 0.4, 1, 0, 1 },
        { "high shelf above corner", 20000, 5000, 6, 0.4, 2, 589, 2 },
        { "high shelf far below", 50, 5000, 6, 0.4, 2, 0, 1 },
        { "low shelf cut", 20, 100, -6, 0.4, 1, -555, 2 },
        { "unknown type", 1000, 1000, 6, 1, 3, 0, 0 },
        { "negative type", 1000, 1000, 6, 1, -1, 0, 0 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(get_gain_value(c.x, c.f, c.db, c.q, c.type), c.expected, c.tolerance) << c.what;
}

// Q is 0 and one gain is absurdly large, so the exact 0 shows that an unknown type lets neither
// reach the result.
TEST(LibEqGain, UnknownTypeIsZeroEverywhere)
{
    for (const double x : { 0.0, 20.0, 1000.0, 24000.0 })
        for (const double db : { -24.0, 0.0, 12.0, 1e9 })
            EXPECT_EQ(get_gain_value(x, 1000, db, 0.0, 3), 0) << x << " " << db;
}

// A Butterworth section is 3.01 dB down at its corner, and an octave below, a high-pass loses 10 ×
// log10(1 + 16), or 12.30 dB. Without the sub flag, slope n means n + 1 sections. With it, the
// slope picks both shape and count: 0 is three sections, 1 and 3 are two, and the other values
// shown are one. A high-pass corner of 0 means the filter is off.
TEST(LibEqGain, FilterResponses)
{
    const struct
    {
        const char *what;
        bool highPass;
        double x, f;
        std::int32_t isSub, slope;
        std::int32_t expected;
        std::int32_t tolerance;
    } cases[] = {
        { "hpf butterworth at corner", true, 100, 100, 0, 0, -301, 1 },
        { "hpf butterworth octave below", true, 50, 100, 0, 0, -1230, 2 },
        { "hpf two sections at corner", true, 100, 100, 0, 1, -602, 1 },
        { "hpf passes far above", true, 10000, 100, 0, 0, 0, 1 },
        { "lpf butterworth at corner", false, 1000, 1000, 0, 0, -301, 1 },
        { "sub lpf bessel 12", false, 100, 100, 1, 4, -477, 1 },
        { "sub lpf bessel 24", false, 100, 100, 1, 3, -954, 2 },
        { "sub hpf linkwitz 48 drawn as three sections", true, 50, 100, 1, 0, -3691, 3 },
        { "sub hpf linkwitz 24", true, 100, 100, 1, 1, -602, 1 },
        { "sub hpf butterworth 12", true, 100, 100, 1, 2, -301, 1 },
        { "sub other slope is one section", true, 100, 100, 1, 9, -301, 1 },
        { "negative slope is one section", true, 100, 100, 0, -3, -301, 1 },
        { "hpf off is flat", true, 1000, 0, 0, 0, 0, 0 },
        { "hpf off is flat at any slope", true, 20, 0, 0, 5, 0, 0 },
    };
    for (const auto &c : cases) {
        const std::int32_t got = c.highPass ? get_high_gain_value(c.x, c.f, c.isSub, c.slope)
                                            : get_low_gain_value(c.x, c.f, c.isSub, c.slope);
        EXPECT_NEAR(got, c.expected, c.tolerance) << c.what;
    }
}

// The single response has already lost up to one hundredth to truncation, and multiplying it by
// slope + 1 multiplies that loss too. The extra unit in the tolerance covers the truncation of the
// combined result.
TEST(LibEqGain, SectionsMultiplyTheSingleResponse)
{
    for (const double x : { 30.0, 60.0, 90.0, 400.0 }) {
        const double one = get_high_gain_value(x, 100, 0, 0);
        for (const std::int32_t slope : { 1, 2, 3, 7 })
            EXPECT_NEAR(get_high_gain_value(x, 100, 0, slope), one * (slope + 1), slope + 2)
                << x << " slope " << slope;
        EXPECT_NEAR(get_high_gain_value(x, 100, 1, 0), one * 3, 3) << x;
    }
}

// Truncation is towards zero on both sides. The range has to be checked before the cast, because
// converting a double that does not fit into an integer is undefined in C++. The limit lies
// between 21474836.47, which is still exact, and 21474836.48, which would need 2147483648.
TEST(LibEqGain, ResultConversionTruncatesSaturatesAndDropsNaN)
{
    using eq::detail::toHundredths;
    const struct
    {
        double decibels;
        std::int32_t expected;
    } cases[] = {
        { 1.239, 123 },
        { -1.239, -123 },
        { 0.009, 0 },
        { -0.009, 0 },
        { 21474836.47, 2147483647 },
        { 21474836.48, kMax },
        { 1e300, kMax },
        { std::numeric_limits<double>::infinity(), kMax },
        { -21474836.48, kMin },
        { -1e300, kMin },
        { -std::numeric_limits<double>::infinity(), kMin },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toHundredths(c.decibels), c.expected) << c.decibels;

    // Through the exported functions: a low-pass at 0 Hz has a zero numerator, and a high-pass
    // at 0 Hz evaluated at 0 Hz is 0/0.
    EXPECT_EQ(get_low_gain_value(1000, 0, 0, 0), kMin);
    EXPECT_EQ(get_low_gain_value(1000, 0, 1, 3), kMin);
    // Unlike the zero numerator above, whose logarithm is minus infinity and saturates, this
    // yields NaN and therefore 0.
    EXPECT_EQ(get_high_gain_value(0, 0, 0, 0), 0);
    EXPECT_EQ(get_gain_value(std::numeric_limits<double>::quiet_NaN(), 1000, 6, 1, 0), 0);
}

TEST(LibEqGain, FastPathsGiveTheFullFormulasResults)
{
    // The library skips the logarithm where the response truncates to 0 and uses the natural
    // logarithm away from whole hundredths. Every response it gives, against the full formula
    // at every point: bands of every type over gains, Qs and centres, and filters of every slope,
    // across the audio range on a fine logarithmic sweep.
    using namespace eq::detail;
    // The reference result multiplies by the number of sections before truncating. Truncating each
    // section first would lose up to one hundredth per section.
    auto full = [](const Section &section, double freq, int sections) {
        return toHundredths(sections * section.decibels(phiAt(freq)));
    };
    std::vector<double> freqs;
    // The 4001 points run from 10 to 20200 Hz, the same ends as the plot's frequency axis.
    for (int i = 0; i <= 4000; ++i)
        freqs.push_back(10.0 * std::pow(2020.0, i / 4000.0));
    // Counts zero results, to prove that the sweep reached points where the logarithm may be
    // skipped.
    int skippable = 0;
    for (const std::int32_t type : { 0, 1, 2 }) {
        for (const double db : { -24.0, -3.0, -0.1, 0.0, 0.05, 1.0, 12.0 }) {
            for (const double q : { 0.3, 1.0, 8.0 }) {
                for (const double f : { 25.0, 1000.0, 16000.0 }) {
                    Section section {};
                    ASSERT_TRUE(bandSection(f, db, q, type, section));
                    for (const double x : freqs) {
                        // Asserts rather than expects: there are 189 bands of 4001 points, and one
                        // mismatch should not print thousands of lines.
                        ASSERT_EQ(get_gain_value(x, f, db, q, type), full(section, x, 1))
                            << type << " " << db << " dB, Q " << q << ", " << f << " Hz at " << x;
                        skippable += get_gain_value(x, f, db, q, type) == 0 ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(skippable, 0);

    // Whole decades: exactly 10 dB per decade and section, where a result a few units in the last
    // place low would truncate to one hundredth less.
    const struct
    {
        double n0;
        double d0;
        int sections;
        std::int32_t expected;
    } decades[] = {
        { 10, 1, 1, 1000 },
        { 100, 1, 1, 2000 },
        { 1e3, 1, 1, 3000 },
        { 1, 10, 1, -1000 },
        { 1, 1e3, 1, -3000 },
        { 10, 1, 3, 3000 },
        { 1, 100, 5, -10000 },
        { 1e12, 1, 1, 12000 },
        { 1e-7, 1, 2, -14000 },
    };
    for (const auto &c : decades) {
        // Only the constant terms are set, so the ratio is n0 / d0 at any phi and 0.3 is
        // arbitrary. The level is 10 × log10 of that ratio times the sections: 1 / 100 over five
        // sections is -20 × 5, or -100 dB.
        const Section section { c.n0, 0, 0, c.d0, 0, 0 };
        EXPECT_EQ(section.hundredths(0.3, c.sections), c.expected)
            << c.n0 << " / " << c.d0 << " x" << c.sections;
    }
    for (const std::int32_t isSub : { 0, 1 }) {
        for (const std::int32_t slope : { 0, 1, 2, 3, 4, 7 }) {
            // Supplies the divisor that shapes one section and the number of sections to multiply
            // by, so the reference uses the same mapping as the exported functions.
            const Slope s = slopeOf(isSub, slope);
            for (const double f : { 20.0, 120.0, 8000.0 }) {
                for (const bool high : { true, false }) {
                    const Section section = passSection(f, s.divisor, high);
                    for (const double x : freqs) {
                        const std::int32_t got = high ? get_high_gain_value(x, f, isSub, slope)
                                                      : get_low_gain_value(x, f, isSub, slope);
                        ASSERT_EQ(got, full(section, x, s.sections))
                            << (high ? "high" : "low") << " " << f << " Hz slope " << slope
                            << " sub " << isSub << " at " << x;
                    }
                }
            }
        }
    }
}

TEST(EqMath, WrapperForwardsToTheLibrary)
{
    eq::EqMath math;
    math.setWH(800, 400);
    math.setGainRange(-240, 120);
    EXPECT_EQ(math.get_y_from_value(120), 0.0);
    // Read through the library directly, which shows that the wrapper sets the shared state and
    // keeps no copy of its own.
    EXPECT_EQ(eq_get_y_from_value(-240), 400.0);
    EXPECT_NEAR(math.get_x_from_value(20200), 800.0, 1e-9);
    EXPECT_NEAR(math.get_value_from_x(0), 10.0, 1e-9);
    EXPECT_EQ(math.get_value_from_y(400), -240.0);
    EXPECT_EQ(math.get_gain_value(1000, 1000, 6, 1, 0), get_gain_value(1000, 1000, 6, 1, 0));
    EXPECT_EQ(math.get_high_gain_value(50, 100, true, 0), get_high_gain_value(50, 100, 1, 0));
    EXPECT_EQ(math.get_low_gain_value(100, 100, true, 4), get_low_gain_value(100, 100, 1, 4));
    // Slope 0 means three sections with the sub flag and one without, about -903 against -301, so
    // a flag lost on the way would make the two equal.
    EXPECT_NE(
        math.get_low_gain_value(100, 100, true, 0), math.get_low_gain_value(100, 100, false, 0));
}

// The column functions take phi values computed once for all frequencies and reuse them for every
// curve. Their results must match the point functions exactly, not just closely.
TEST(EqMath, ColumnFunctionsEqualThePointFunctions)
{
    eq_set_wh(1600, 300);
    std::vector<double> freqs;
    for (int col = 0; col <= 1600; col += 7)
        freqs.push_back(eq_get_value_from_x(col));
    // The plot axis never yields 0 Hz, so it is added by hand to cover the edge where a high-pass
    // at 0 Hz becomes 0/0.
    freqs.push_back(0.0);
    std::vector<double> phis(freqs.size());
    std::vector<std::int32_t> out(freqs.size());
    eq::EqMath::columnPhis(freqs, phis);

    struct Band
    {
        double f, db, q;
        std::int32_t type;
    };
    const std::array<Band, 6> bands = { {
        { 1000, 6, 1, 0 },
        { 63, -12, 4.5, 0 },
        { 100, 6, 0.4, 1 },
        { 5000, -9, 2, 2 },
        { 40, 3, 1, 7 },
        { 20200, 12, 128, 0 },
    } };
    for (const Band &b : bands) {
        // The output buffer is reused without clearing. The band of type 7 therefore also checks
        // that an unknown type writes zeros over the previous curve.
        eq::EqMath::gainValues(phis, b.f, b.db, b.q, b.type, out);
        for (std::size_t i = 0; i < freqs.size(); ++i)
            ASSERT_EQ(out[i], get_gain_value(freqs[i], b.f, b.db, b.q, b.type))
                << b.f << " type " << b.type << " at " << freqs[i];
    }
    for (const bool isSub : { false, true }) {
        for (std::int32_t slope = 0; slope <= 5; ++slope) {
            for (const double f : { 0.0, 80.0, 12000.0 }) {
                eq::EqMath::highGainValues(phis, f, isSub, slope, out);
                for (std::size_t i = 0; i < freqs.size(); ++i)
                    ASSERT_EQ(out[i], get_high_gain_value(freqs[i], f, isSub, slope));
                eq::EqMath::lowGainValues(phis, f, isSub, slope, out);
                for (std::size_t i = 0; i < freqs.size(); ++i)
                    ASSERT_EQ(out[i], get_low_gain_value(freqs[i], f, isSub, slope));
            }
        }
    }
}
