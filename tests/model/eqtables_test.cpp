/*
 * Checks the lookups between equalizer values and their codes, a code being the index of an entry
 * in a rising table. A value between two entries takes the code of the higher one. Beyond the ends
 * frequency and Q behave differently, so each has its own edge cases.
 */
#include "model/eq/eqband.h"
#include "model/eq/eqtables.h"

#include <gtest/gtest.h>

using namespace model;

TEST(EqTables, ShapeAndOrder)
{
    EXPECT_EQ(FREQUENCY_TABLE.front(), 100);
    EXPECT_EQ(FREQUENCY_TABLE[1], 197);
    EXPECT_EQ(FREQUENCY_TABLE[361], 202000);
    EXPECT_EQ(FREQUENCY_TABLE.back(), 220000);
    EXPECT_EQ(Q_TABLE.front(), 40);
    EXPECT_EQ(Q_TABLE[16], 100);
    EXPECT_EQ(Q_TABLE[100], 12800);
    EXPECT_EQ(Q_TABLE.back(), 12801);
    // Strict order matters: with a repeated entry two codes would share one value, and a code
    // could not survive the round trip tested below.
    for (std::size_t i = 1; i < FREQUENCY_TABLE.size(); ++i)
        EXPECT_LT(FREQUENCY_TABLE[i - 1], FREQUENCY_TABLE[i]) << "frequency code " << i;
    for (std::size_t i = 1; i < Q_TABLE.size(); ++i)
        EXPECT_LT(Q_TABLE[i - 1], Q_TABLE[i]) << "Q code " << i;
}

TEST(EqTables, CodeFromFrequency)
{
    // An exact entry keeps its code (1010 gives 86) and one more moves to the next (1011 gives
    // 87). Above the last entry the code is 363, one past the table's end.
    const struct
    {
        std::int32_t frequency;
        int code;
    } cases[] = {
        { -500, 0 },
        { 0, 0 },
        { 10, 0 },
        { 11, 0 },
        { 100, 0 },
        { 101, 1 },
        { 150, 1 },
        { 197, 1 },
        { 198, 2 },
        { 1000, 86 },
        { 1010, 86 },
        { 1011, 87 },
        { 10000, 205 },
        { 202000, 361 },
        { 202001, 362 },
        { 220000, 362 },
        { 220001, 363 },
        { 230000, 363 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(codeFromFrequency(c.frequency), c.code) << "frequency " << c.frequency;
}

TEST(EqTables, FrequencyFromCode)
{
    // Codes that are too high give the last entry, so 363 turns back into 220000; negative codes
    // give -1.
    const struct
    {
        int code;
        std::int32_t frequency;
    } cases[] = {
        { -100, -1 },
        { -1, -1 },
        { 0, 100 },
        { 1, 197 },
        { 86, 1010 },
        { 205, 10000 },
        { 361, 202000 },
        { 362, 220000 },
        { 363, 220000 },
        { 10000, 220000 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(frequencyFromCode(c.code), c.frequency) << "code " << c.code;
}

TEST(EqTables, EveryTableEntryRoundTrips)
{
    for (int code = 0; code <= kLastFrequencyCode; ++code)
        EXPECT_EQ(codeFromFrequency(frequencyFromCode(code)), code);
    for (int code = 0; code <= kLastQCode; ++code)
        EXPECT_EQ(codeFromQ(qFromCode(code)), code);
}

TEST(EqTables, QConversions)
{
    // Unlike frequencies, a Q above the last entry keeps the last code, 101.
    const struct
    {
        std::int32_t q;
        int code;
    } toCode[] = {
        { -5, 0 },
        { 0, 0 },
        { 40, 0 },
        { 41, 1 },
        { 100, 16 },
        { 123, 20 },
        { 12800, 100 },
        { 12801, 101 },
        { 12802, 101 },
        { 20000, 101 },
    };
    for (const auto &c : toCode)
        EXPECT_EQ(codeFromQ(c.q), c.code) << "q " << c.q;

    // A Q code past the end gives -1, not the last entry, so callers that add steps to a code must
    // handle both ends.
    const struct
    {
        int code;
        std::int32_t q;
    } fromCode[] = { { -1, -1 }, { 0, 40 }, { 16, 100 }, { 20, 126 }, { 101, 12801 }, { 102, -1 } };
    for (const auto &c : fromCode)
        EXPECT_EQ(qFromCode(c.code), c.q) << "code " << c.code;
}

TEST(EqTables, NearestFrequency)
{
    // The steps are added to the snapped code: 150 becomes code 1, one step down is code 0 (100),
    // and two are code -1, answered with -1. Unlike EqService::freqStep, this does not hold the
    // result within 197 to 202000.
    const struct
    {
        std::int32_t frequency;
        int steps;
        std::int32_t nearest;
    } cases[] = {
        { 1000, 0, 1010 },
        { 1000, 1, 1030 },
        { 1000, -1, 990 },
        { 1010, 0, 1010 },
        { 150, -1, 100 },
        { 150, -2, -1 },
        { 202000, 1, 220000 },
        { 202000, 5, 220000 },
        { 230000, 0, 220000 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(EqBand::nearestFrequency(c.frequency, c.steps), c.nearest)
            << c.frequency << " by " << c.steps;
}
