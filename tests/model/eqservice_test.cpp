/*
 * Pins how EqService limits, steps and names equalizer bands, and how their values are turned into
 * text. Frequency and gain are whole numbers in tenths and Q in hundredths, so 253 shows as 25.3
 * and a Q of 123 as 1.23. A step call changes the band it is given and returns the new value, and
 * the tests compare both. Gain moves by plain addition, while frequency and Q move along the
 * entries of fixed tables.
 */
#include "model/eq/eqformats.h"
#include "model/eq/eqservice.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

// The default q and sq equal those of a fresh EqBand. Both can be set apart from each other, so a
// test can tell which one the service picked for the type.
EqBand band(FilterType type, std::int32_t frequency, std::int32_t gain = 0, std::int32_t q = 100,
    std::int32_t sq = 40)
{
    EqBand b;
    b.type = static_cast<int>(type);
    b.frequency = frequency;
    b.gain = gain;
    b.q = q;
    b.sq = sq;
    return b;
}

EqBand peq(
    std::int32_t frequency, std::int32_t gain = 0, std::int32_t q = 100, std::int32_t sq = 40)
{
    return band(FilterType::PEQ, frequency, gain, q, sq);
}

EqBand ls(std::int32_t frequency, std::int32_t gain = 0, std::int32_t q = 100, std::int32_t sq = 40)
{
    return band(FilterType::LS, frequency, gain, q, sq);
}

EqBand hs(std::int32_t frequency, std::int32_t gain = 0, std::int32_t q = 100, std::int32_t sq = 40)
{
    return band(FilterType::HS, frequency, gain, q, sq);
}

} // namespace

TEST(EqService, LimitsUseOwnValuesOnlyWhenSetAndNonZero)
{
    const EqService service;
    EqBand own = peq(1000);
    EXPECT_EQ(service.getGainMin(own), -240);
    EXPECT_EQ(service.getGainMax(own), 120);
    EXPECT_EQ(service.getFreqMin(own), 197);
    EXPECT_EQ(service.getFreqMax(own), 202000);
    EXPECT_EQ(service.getQMin(own), 40);
    EXPECT_EQ(service.getQMax(own), 12800);
    EXPECT_EQ(service.getQMax(ls(1000)), 200);
    EXPECT_EQ(service.getQMax(hs(1000)), 200);

    // Zero counts as "not set": gainMin falls back to -240 and freqMax to 202000, while 60 and
    // 1000 replace the general limits.
    own.gainMin = 0;
    own.gainMax = 60;
    own.freqMin = 1000;
    own.freqMax = 0;
    EXPECT_EQ(service.getGainMin(own), -240);
    EXPECT_EQ(service.getGainMax(own), 60);
    EXPECT_EQ(service.getFreqMin(own), 1000);
    EXPECT_EQ(service.getFreqMax(own), 202000);
    // Steps clamp to the band's own limits.
    EXPECT_EQ(service.gainStep(own, 100), 60);
    EXPECT_EQ(service.freqStep(own, -100), 1000);
    // Steps clamp to the band's own limits.
    EXPECT_EQ(service.gainStep(own, 100), 60);
    EXPECT_EQ(service.freqStep(own, -100), 1000);
}

TEST(EqService, QValueAndNameFollowTheBand)
{
    const EqService service;
    // q and sq differ on purpose: a peaking band must answer with q, a shelf with sq.
    EXPECT_EQ(service.getQValue(peq(1000, 0, 250, 70)), 250);
    EXPECT_EQ(service.getQValue(hs(1000, 0, 250, 70)), 70);
    // An unknown type from the processor counts as a shelf.
    EqBand odd = peq(1000, 0, 250, 70);
    odd.type = 7;
    EXPECT_EQ(service.getQValue(odd), 70);

    EqBand named;
    // The index counts from zero and the shown number from one; a name set on the band wins over
    // the number.
    EXPECT_EQ(service.getEQName(0, named), "1");
    EXPECT_EQ(service.getEQName(14, named), "15");
    named.name = "Low";
    EXPECT_EQ(service.getEQName(3, named), "Low");
}

TEST(EqService, Steps)
{
    enum class Step { Gain, Freq, Q };
    const EqService service;
    // Frequency and Q first snap up to a table entry, then move n entries: 1000 snaps to 1010
    // (code 86), and one step gives 1030, or 990 downwards. A Q of 123 snaps to 126 and steps to
    // 130. The limits hold even for n = 0, which brings 220000 down to 202000. Extreme n must end
    // at a limit, not wrap round. From Q 12801 (code 101) one step leads to code 102, for which
    // qFromCode answers -1; the result must still be the maximum, not the minimum that clamping -1
    // would give.
    const struct
    {
        const char *what;
        EqBand start;
        Step step;
        int n;
        std::int32_t expected;
    } cases[] = {
        { "gain up", peq(1000, 0), Step::Gain, 1, 1 },
        { "gain down", peq(1000, -5), Step::Gain, -1, -6 },
        { "gain at max", peq(1000, 120), Step::Gain, 1, 120 },
        { "gain at min", peq(1000, -240), Step::Gain, -1, -240 },
        { "gain big step", peq(1000, 100), Step::Gain, 50, 120 },
        { "gain step cannot overflow", peq(1000, 100), Step::Gain, 2147483647, 120 },
        { "gain step cannot underflow", peq(1000, -100), Step::Gain, -2147483647 - 1, -240 },
        { "freq at max", peq(202000), Step::Freq, 1, 202000 },
        { "freq at min", peq(197), Step::Freq, -1, 197 },
        { "freq snaps then steps", peq(1000), Step::Freq, 1, 1030 },
        { "freq snaps then steps down", peq(1000), Step::Freq, -1, 990 },
        { "freq off raised to min", peq(100), Step::Freq, -1, 197 },
        { "freq many steps", peq(10000), Step::Freq, 36, 20000 },
        { "freq open low-pass held at max", peq(220000), Step::Freq, 0, 202000 },
        { "freq step cannot overflow", peq(10000), Step::Freq, 2147483647, 202000 },
        { "freq step cannot underflow", peq(10000), Step::Freq, -2147483647 - 1, 197 },
        { "shelf q at max", ls(1000, 0, 100, 200), Step::Q, 1, 200 },
        { "peq q at max", peq(1000, 0, 12800), Step::Q, 1, 12800 },
        { "peq q at min", peq(1000, 0, 40), Step::Q, -1, 40 },
        { "shelf q at min", hs(1000, 0, 100, 40), Step::Q, -1, 40 },
        { "peq q up", peq(1000, 0, 100), Step::Q, 1, 106 },
        { "typed q snaps up then steps", peq(1000, 0, 123), Step::Q, 1, 130 },
        { "shelf q up", ls(1000, 0, 100, 40), Step::Q, 1, 42 },
        { "q step cannot overflow", peq(1000, 0, 100), Step::Q, 2147483647, 12800 },
        { "q from the top code steps up to max", peq(1000, 0, 12801), Step::Q, 1, 12800 },
        { "q two steps past the top", peq(1000, 0, 12100), Step::Q, 3, 12800 },
        { "shelf q far up", hs(1000, 0, 100, 190), Step::Q, 90, 200 },
    };
    for (const auto &c : cases) {
        // Steps work on a copy, so c.start keeps the values to compare the unused Q with.
        EqBand b = c.start;
        std::int32_t result = 0;
        switch (c.step) {
        case Step::Gain:
            result = service.gainStep(b, c.n);
            EXPECT_EQ(b.gain, c.expected) << c.what;
            break;
        case Step::Freq:
            result = service.freqStep(b, c.n);
            EXPECT_EQ(b.frequency, c.expected) << c.what;
            break;
        case Step::Q:
            result = service.qStep(b, c.n);
            // Read through getQValue because the expected number is in q for peaking bands and in
            // sq for the others.
            EXPECT_EQ(service.getQValue(b), c.expected) << c.what;
            // The Q that the type does not use stays untouched.
            if (b.isPeq())
                EXPECT_EQ(b.sq, c.start.sq) << c.what;
            else
                EXPECT_EQ(b.q, c.start.q) << c.what;
            break;
        }
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

TEST(EqService, SetType)
{
    const EqService service;
    EqBand b;
    service.setEQType(b, FilterType::HS);
    EXPECT_EQ(b.type, 2);
    EXPECT_FALSE(b.isPeq());
    // The type can also be given as a plain number; 0 is peaking.
    service.setEQType(b, 0);
    EXPECT_TRUE(b.isPeq());
}

TEST(EqFormats, Texts)
{
    // Frequencies outside 197 to 202000 read OFF, and a whole one drops its decimal, whereas gain
    // keeps one even at 0.0. A gain of -5 must keep its sign although its whole part is zero.
    // freqStep shows the table code instead of the frequency: 1000 gives 86, and 230000 gives 363,
    // one past the last entry.
    const struct
    {
        const char *name;
        std::int32_t value;
        const char *text;
    } cases[] = {
        { "gain", -12, "-1.2" },
        { "gain", 0, "0.0" },
        { "gain", 120, "12.0" },
        { "gain", -5, "-0.5" },
        { "gain", -240, "-24.0" },
        { "freq", 10000, "1000" },
        { "freq", 200, "20" },
        { "freq", 253, "25.3" },
        { "freq", 197, "19.7" },
        { "freq", 202000, "20200" },
        { "freq", 196, "OFF" },
        { "freq", 100, "OFF" },
        { "freq", 202001, "OFF" },
        { "freq", 220000, "OFF" },
        { "freqStep", 1000, "86" },
        { "freqStep", 197, "1" },
        { "freqStep", 230000, "363" },
        { "q", 100, "1.00" },
        { "q", 40, "0.40" },
        { "q", 12800, "128.00" },
        { "q", 5, "0.05" },
        { "q", 123, "1.23" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatEqValue(c.name, c.value), std::optional<std::string>(c.text))
            << c.name << " " << c.value;
    // An unknown value name yields no text at all, which callers can tell from an empty string.
    EXPECT_EQ(formatEqValue("volume", 1), std::nullopt);
    EXPECT_EQ(EqService::formatQ(40), "0.40");
}
