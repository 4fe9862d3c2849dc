/*
 * Follows equalizer filters from text to bands and curves. RoomEqParser turns text into filters
 * and issues, RoomEqMapper moves the filters onto the channel's bands, RoomEqWriter turns bands
 * back into text, and RoomEqResponse compares the requested curve with the one the bands achieve.
 * The later tests chain these steps, so a parser or mapper error can also show up in the writer
 * and response tests. Filters hold plain Hz, dB and Q, while bands hold scaled integers, and much
 * of what is checked is the step between the two.
 */
#include "model/eq/eqtables.h"
#include "model/params/parametertree.h"
#include "model/roomeq/roomeqmapping.h"
#include "model/roomeq/roomeqparser.h"
#include "model/roomeq/roomeqresponse.h"
#include "model/roomeq/roomeqwriter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using model::EqBand;
using model::RoomEqFile;
using model::RoomEqFilter;
using model::RoomEqFilterType;
using model::RoomEqIssue;
using model::RoomEqMapper;
using model::RoomEqParser;
using model::RoomEqResponse;
using model::RoomEqWriter;

namespace {

using Kind = RoomEqIssue::Kind;
constexpr auto PK = RoomEqFilterType::Peaking;
constexpr auto LS = RoomEqFilterType::LowShelf;
constexpr auto HS = RoomEqFilterType::HighShelf;

// What one parsed filter should hold; line is the line in the text, counted from 1, not the
// filter's own number. qGiven is false where the text has no Q and the parser filled in the shelf
// default.
struct Expected
{
    int line;
    RoomEqFilterType type;
    bool enabled;
    double hz;
    double db;
    double q;
    bool qGiven = true;
};

// A channel of 15 flat-start bands; defaultBand has to yield a value for indexes 0 to 14, since
// the result is dereferenced unchecked.
std::vector<EqBand> musicBands()
{
    std::vector<EqBand> bands;
    for (std::size_t i = 0; i < 15; ++i)
        bands.push_back(*model::defaultBand("music", i));
    return bands;
}

// Builds a band in stored units: tenths of Hz, tenths of dB and hundredths of Q, so 919, 38, 100
// means 91.9 Hz, 3.8 dB, Q 1.00. A peaking band keeps its Q in q and a shelf in sq; the other
// field stays at its default.
EqBand band(model::FilterType type, std::int32_t frequency, std::int32_t gain, std::int32_t q,
    bool bypassed = false)
{
    EqBand b;
    b.type = static_cast<int>(type);
    b.frequency = frequency;
    b.gain = gain;
    if (type == model::FilterType::PEQ)
        b.q = q;
    else
        b.sq = q;
    b.setBypassed(bypassed);
    return b;
}

RoomEqFilter filter(RoomEqFilterType type, double hz, double db, double q, bool enabled = true)
{
    RoomEqFilter f;
    f.type = type;
    f.frequencyHz = hz;
    f.gainDb = db;
    f.q = q;
    f.enabled = enabled;
    return f;
}

} // namespace

// Both dialects, the types the processor cannot take, padding entries, comma decimals and lines
// that cannot be read: each filter lands with its own line, each refusal names its line.
TEST(RoomEqParser, ReadsBothDialectsAndReportsWhatItSkips)
{
    // An empty preamp means that no value could be read, whether the line is absent or, as with
    // "Preamp: loud", unreadable.
    struct Case
    {
        const char *name;
        const char *text;
        std::vector<Expected> filters;
        std::vector<RoomEqIssue> issues;
        std::optional<double> preamp;
        int noneEntries = 0;
    };
    const Case cases[] = {
        { "measurement program's filter settings padded with None entries",
            "Filter Settings file\n"
            "\n"
            "Room EQ V5.20\n"
            "Dated: 12-Mar-2024 10:00:00\n"
            "\n"
            "Notes:\n"
            "\n"
            "Equaliser: Generic\n"
            "Filter  1: ON  PK       Fc   63.40 Hz  Gain  -8.60 dB  Q  4.510\n"
            "Filter  2: ON  PK       Fc   92.90 Hz  Gain   3.80 dB  Q  1.000\n"
            "Filter  3: OFF PK       Fc  180.0 Hz  Gain  -2.00 dB  Q  2.000\n"
            "Filter  4: ON  None\n"
            "Filter  5: ON  None\n"
            "Filter  6: OFF None\n",
            { { 9, PK, true, 63.4, -8.6, 4.51 }, { 10, PK, true, 92.9, 3.8, 1.0 },
                { 11, PK, false, 180.0, -2.0, 2.0 } },
            {}, std::nullopt, 3 },
        { "equalizer configuration: preamp, shelves with and without Q, unsupported types",
            "Preamp: -6.5 dB\n"
            "Filter: ON PK Fc 1000 Hz Gain 2 dB Q 0.7\n"
            "Filter: ON LSC Fc 105 Hz Gain 4.5 dB Q 0.71\n"
            "Filter: ON HSC Fc 8 kHz Gain -3 dB\n"
            "Filter: ON LS Fc 90 Hz Gain 1 dB\n"
            "Filter: ON LP Fc 18000 Hz\n"
            "Filter: ON HPQ Fc 25 Hz Q 0.7\n"
            "Filter: ON NO Fc 50 Hz\n"
            "Filter: ON AP Fc 300 Hz Q 1\n"
            "Filter: ON BP Fc 300 Hz\n"
            "Filter: ON LS 6dB Fc 100 Hz Gain 3 dB\n"
            "Filter: ON HSC 12 dB Fc 5000 Hz Gain 3 dB\n"
            "Filter: ON PK Fc 500 Hz Gain 1 dB BW Oct 0.5\n"
            "GraphicEQ: 25 -2; 40 4\n"
            "# Filter: ON PK Fc 60 Hz Gain 9 dB Q 9\n",
            { { 2, PK, true, 1000.0, 2.0, 0.7 }, { 3, LS, true, 105.0, 4.5, 0.71 },
                { 4, HS, true, 8000.0, -3.0, RoomEqParser::kDefaultShelfQ, false },
                { 5, LS, true, 90.0, 1.0, RoomEqParser::kDefaultShelfQ, false } },
            { { 6, Kind::Unsupported, "LP" }, { 7, Kind::Unsupported, "HPQ" },
                { 8, Kind::Unsupported, "NO" }, { 9, Kind::Unsupported, "AP" },
                { 10, Kind::Unsupported, "BP" }, { 11, Kind::Unsupported, "LS 6dB" },
                { 12, Kind::Unsupported, "HSC 12 dB" }, { 13, Kind::Unsupported, "PK BW" },
                { 14, Kind::NotApplied, "GraphicEQ" } },
            -6.5, 0 },
        { "comma decimals, extra spaces, tabs, CR line ends, units stuck to numbers",
            "\xEF\xBB\xBF"
            "Preamp:  -3,5 dB\r\n"
            "Filter   2:   ON \t PK   Fc  1234,5 Hz   Gain  -3,25 dB   Q  2,50\r\n"
            "filter 3: on pk fc 40Hz gain +1.5dB q 0.5\r\n",
            { { 2, PK, true, 1234.5, -3.25, 2.5 }, { 3, PK, true, 40.0, 1.5, 0.5 } }, {}, -3.5, 0 },
        { "lines that cannot be read are reported with their numbers",
            "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
            "Filter 2: ON PK Fc abc Hz Gain 1 dB Q 1\n"
            "Filter 3: ON PK Fc 100 Hz Gain 1 dB\n"
            "Filter 4 ON PK Fc 100 Hz Gain 1 dB Q 1\n"
            "Filter 5: MAYBE PK Fc 100 Hz Gain 1 dB Q 1\n"
            "Filter 6: ON PK Fc 100 Hz Gain 1 dB Q 0\n"
            "Filter 7: ON PK Fc 100 Hz Gain 1 dB Q 1 Q 2\n"
            "Filter 8: ON PK Fc 100 Hz Gain 1 Hz Q 1\n"
            "Filter 9: ON Modal Fc 40 Hz Gain -5 dB T60 300 ms\n"
            "Preamp: loud\n"
            "Filter 10: ON PK Fc 200 Hz Gain -1 dB Q 2\n",
            { { 1, PK, true, 100.0, 1.0, 1.0 }, { 11, PK, true, 200.0, -1.0, 2.0 } },
            { { 2, Kind::Unreadable, "" }, { 3, Kind::Unreadable, "" }, { 4, Kind::Unreadable, "" },
                { 5, Kind::Unreadable, "" }, { 6, Kind::Unreadable, "" },
                { 7, Kind::Unreadable, "" }, { 8, Kind::Unreadable, "" },
                { 9, Kind::Unsupported, "Modal" }, { 10, Kind::Unreadable, "" } },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RoomEqFile file = RoomEqParser::parse(c.text);
        // The sizes are asserted before the loop indexes both lists; a mismatch ends the whole
        // test, so later cases do not run.
        ASSERT_EQ(file.filters.size(), c.filters.size());
        for (std::size_t i = 0; i < c.filters.size(); ++i) {
            SCOPED_TRACE(i);
            const RoomEqFilter &got = file.filters[i];
            const Expected &want = c.filters[i];
            EXPECT_EQ(got.line, want.line);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.enabled, want.enabled);
            EXPECT_DOUBLE_EQ(got.frequencyHz, want.hz);
            EXPECT_DOUBLE_EQ(got.gainDb, want.db);
            EXPECT_DOUBLE_EQ(got.q, want.q);
            EXPECT_EQ(got.qGiven, want.qGiven);
        }
        ASSERT_EQ(file.issues.size(), c.issues.size());
        for (std::size_t i = 0; i < c.issues.size(); ++i) {
            EXPECT_EQ(file.issues[i].line, c.issues[i].line) << i;
            EXPECT_EQ(file.issues[i].kind, c.issues[i].kind) << i;
            EXPECT_EQ(file.issues[i].detail, c.issues[i].detail) << i;
        }
        // Compared exactly, which works because -6.5 and -3.5 have exact binary forms.
        EXPECT_EQ(file.preampDb, c.preamp);
        EXPECT_EQ(file.noneEntries, c.noneEntries);
    }
}

TEST(RoomEqParser, IssuesReadAsSentencesNamingTheLine)
{
    // One line for each issue kind, since the wording depends on it: Unsupported and NotApplied
    // quote the detail, Unreadable has none to quote.
    const RoomEqFile file = RoomEqParser::parse("Filter 1: ON LP Fc 80 Hz\n"
                                                "Filter 2: ON PK Fc x Hz Gain 1 dB Q 1\n"
                                                "Delay: 10 ms\n");
    ASSERT_EQ(file.issues.size(), 3u);
    EXPECT_EQ(RoomEqParser::describe(file.issues[0]), "line 1: LP filter not supported, skipped");
    EXPECT_EQ(RoomEqParser::describe(file.issues[1]), "line 2: cannot be read, skipped");
    EXPECT_EQ(RoomEqParser::describe(file.issues[2]),
        "line 3: Delay is not a parametric filter, not applied");
}

// Frequencies and Q values go to the nearest table entry by ratio (not up, as a typed value
// does), within the band limits; gains to 0.1 dB within the gain range.
TEST(RoomEqMapper, FiltersBecomeBandsInTheProcessorsTerms)
{
    struct Case
    {
        const char *name;
        RoomEqFilter filter;
        EqBand expected;
    };
    using model::FilterType;
    // 92.9 Hz is 1.0109 times 91.9 while 94 is 1.0118 times 92.9, so 91.9 wins and is stored as
    // 919. Q 1.03 is equally far from 1.00 and 1.06 by difference, but the ratios are 1.030 and
    // 1.029, so 106 is expected. A request of 2500 Hz becomes 25200, that is 2520 Hz. Out-of-range
    // values stop at the limits: gain at -240 and 120, frequency at 197 and 202000, Q at 12800 for
    // peaking and 200 for shelves.
    const Case cases[] = {
        { "between 91.9 and 94 Hz, nearer the lower entry", filter(PK, 92.9, 3.8, 1.0),
            band(FilterType::PEQ, 919, 38, 100) },
        { "Q 1.03 lies nearer 1.06 than 1.00 by ratio", filter(PK, 1000, -2.0, 1.03),
            band(FilterType::PEQ, 10000, -20, 106) },
        { "gain rounded to 0.1 dB, 250 Hz between 247 and 252", filter(PK, 2500, 1.26, 4.0),
            band(FilterType::PEQ, 25200, 13, 400) },
        { "gain above the range", filter(PK, 100, 15.0, 1.0),
            band(FilterType::PEQ, 1010, 120, 100) },
        { "gain below the range", filter(PK, 100, -30.0, 1.0),
            band(FilterType::PEQ, 1010, -240, 100) },
        { "below the lowest band frequency", filter(PK, 10, 1.0, 1.0),
            band(FilterType::PEQ, 197, 10, 100) },
        { "above the highest band frequency", filter(PK, 25000, 1.0, 1.0),
            band(FilterType::PEQ, 202000, 10, 100) },
        { "Q above the peaking maximum", filter(PK, 1000, 1.0, 200.0),
            band(FilterType::PEQ, 10000, 10, 12800) },
        { "low shelf with the default slope", filter(LS, 105, 4.5, RoomEqParser::kDefaultShelfQ),
            band(FilterType::LS, 1050, 45, 71) },
        { "high shelf Q above the shelf maximum", filter(HS, 8000, -3.0, 5.0),
            band(FilterType::HS, 80000, -30, 200) },
        { "an OFF filter takes a bypassed band", filter(PK, 50, -4.0, 2.0, false),
            band(FilterType::PEQ, 496, -40, 200, true) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stands for the band that held the slot before. The Q field the new type does not use
        // must be carried over from it, which the sq and q checks below compare.
        EqBand replaced;
        replaced.frequency = 1010;
        const EqBand got = RoomEqMapper::bandFor(c.filter, replaced);
        EXPECT_EQ(got.type, c.expected.type);
        EXPECT_EQ(got.frequency, c.expected.frequency);
        EXPECT_EQ(got.gain, c.expected.gain);
        if (got.isPeq()) {
            EXPECT_EQ(got.q, c.expected.q);
            EXPECT_EQ(got.sq, replaced.sq);
        } else {
            EXPECT_EQ(got.sq, c.expected.sq);
            EXPECT_EQ(got.q, replaced.q);
        }
        EXPECT_EQ(got.isBypassed(), c.expected.isBypassed());
    }
}

TEST(RoomEqMapper, FillsBandsInOrderAndRefusesMoreFiltersThanBands)
{
    std::vector<EqBand> current = musicBands();
    // 2.5 dB on every band, so that flattened bands can be told from kept ones.
    for (EqBand &b : current)
        b.gain = 25;
    RoomEqFile file;
    file.filters = { filter(PK, 63.4, -8.6, 4.51), filter(LS, 30, 3, 0.71, false) };

    // With default options the bands after the last filter go to gain 0 but keep their frequency,
    // so 2 to 14 are checked for both.
    const auto flat = RoomEqMapper::map(file, current);
    ASSERT_TRUE(flat.isOk());
    ASSERT_EQ(flat->rows.size(), 2u);
    // Band numbers in the rows count from 0. The OFF filter still uses up a band, here band 1,
    // which becomes a bypassed low shelf.
    EXPECT_EQ(flat->rows[1].band, 1);
    EXPECT_EQ(flat->rows[1].stored, flat->bands[1]);
    EXPECT_EQ(flat->bands[0].frequency, 637);
    EXPECT_EQ(flat->bands[1].type, 1);
    EXPECT_TRUE(flat->bands[1].isBypassed());
    ASSERT_EQ(flat->bands.size(), 15u);
    for (std::size_t i = 2; i < 15; ++i) {
        EXPECT_EQ(flat->bands[i].gain, 0) << i;
        EXPECT_EQ(flat->bands[i].frequency, current[i].frequency) << i;
    }

    const auto kept = RoomEqMapper::map(file, current, { .keepRemaining = true });
    ASSERT_TRUE(kept.isOk());
    for (std::size_t i = 2; i < 15; ++i)
        EXPECT_EQ(kept->bands[i], current[i]) << i;

    // Growing from 2 to 16 keeps the first two filters and appends 14 copies. The OFF one is among
    // the 16 that the message calls usable.
    file.filters.resize(16, filter(PK, 1000, 1, 1));
    const auto refused = RoomEqMapper::map(file, current);
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.error(),
        QStringLiteral("The file has 16 usable filters but the channel has only 15 bands."));
    // Exactly as many filters as bands is still accepted.
    file.filters.resize(15);
    EXPECT_TRUE(RoomEqMapper::map(file, current).isOk());
}

// What the program writes it reads back to the same bands: types, bypass, frequencies, gains
// (negative tenths included) and the Q each type uses.
TEST(RoomEqWriter, ExportReadsBackToTheSameBands)
{
    using model::FilterType;
    std::vector<EqBand> bands = musicBands();
    bands[0] = band(FilterType::LS, 253, 60, 71);
    // -5 is -0.5 dB: dividing by 10 as integers would give 0 and lose the sign, so the exact text
    // is checked below.
    bands[1] = band(FilterType::PEQ, 401, -5, 12800, true);
    bands[2] = band(FilterType::PEQ, 637, -240, 40);
    // Highest frequency, gain and shelf Q the mapper lets through; bands 2 and 4 hold the lowest
    // gain and the lowest frequency. A value at a limit must come back unchanged.
    bands[3] = band(FilterType::HS, 202000, 120, 200, true);
    bands[4] = band(FilterType::PEQ, 197, 1, 1010);
    bands[14] = band(FilterType::HS, 160000, -38, 40);

    const std::string text = RoomEqWriter::text(bands, "music");
    EXPECT_NE(text.find("Filter  2: OFF  PK   Fc     40.1 Hz  Gain  -0.5 dB  Q 128.00\n"),
        std::string::npos)
        << text;
    const RoomEqFile file = RoomEqParser::parse(text);
    EXPECT_TRUE(file.issues.empty());
    // Flat and bypassed bands are written too, so position in the file stands for band number on
    // the way back.
    ASSERT_EQ(file.filters.size(), bands.size());

    // Into the same channel the bands come back whole; into a flat one, all that sounds.
    const auto same = RoomEqMapper::map(file, bands);
    ASSERT_TRUE(same.isOk());
    // Whole bands can be equal here because the unused Q field, which the text does not carry, is
    // taken from the band being replaced.
    EXPECT_EQ(same->bands, bands);
    const auto fresh = RoomEqMapper::map(file, musicBands());
    ASSERT_TRUE(fresh.isOk());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        const EqBand &got = fresh->bands[i];
        EXPECT_EQ(got.type, bands[i].type);
        EXPECT_EQ(got.frequency, bands[i].frequency);
        EXPECT_EQ(got.gain, bands[i].gain);
        // Only the Q that the type uses is compared; the other one comes from the default bands
        // and may differ.
        EXPECT_EQ(got.isPeq() ? got.q : got.sq, bands[i].isPeq() ? bands[i].q : bands[i].sq);
        EXPECT_EQ(got.isBypassed(), bands[i].isBypassed());
    }
}

// The requested curve is the cookbook's: a peaking filter reaches its gain at its frequency,
// a shelf reaches it far inside the shelf and half of it at its frequency.
TEST(RoomEqResponse, RequestedCurveIsTheCookbooksBiquads)
{
    struct Case
    {
        const char *name;
        RoomEqFilter filter;
        double hz;
        double db;
        double tolerance;
    };
    // At its own frequency a peaking filter's gain does not depend on Q, so Q 1 and Q 8 both allow
    // only rounding error. A shelf has half its dB there: 6 gives 3.0 and -8 gives -4.0. The
    // "inside" cases measure a factor of ten beyond the shelf's frequency, where the curve only
    // approaches full gain; the gentler slope at Q 0.5 needs the wider tolerance of 0.3. An OFF
    // filter must give exactly 0.
    const Case cases[] = {
        { "peaking top", filter(PK, 1000, 6, 1), 1000, 6.0, 1e-9 },
        { "peaking dip", filter(PK, 100, -12, 8), 100, -12.0, 1e-9 },
        { "peaking far away", filter(PK, 1000, 6, 4), 20, 0.0, 0.01 },
        { "low shelf inside", filter(LS, 100, 6, 0.707), 10, 6.0, 0.05 },
        { "low shelf at its frequency", filter(LS, 100, 6, 0.707), 100, 3.0, 1e-6 },
        { "high shelf inside", filter(HS, 2000, -8, 0.5), 20000, -8.0, 0.3 },
        { "high shelf at its frequency", filter(HS, 2000, -8, 0.5), 2000, -4.0, 1e-6 },
        { "an OFF filter is flat", filter(PK, 1000, 6, 1, false), 1000, 0.0, 0.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(RoomEqResponse::filterDb(c.filter, c.hz), c.db, c.tolerance);
    }
}

// A file already on the tables comes through within 0.05 dB (the response math truncates to
// hundredths); one off the tables shows the deviation where its narrow band moved.
TEST(RoomEqResponse, DeviationIsSmallOnTheTablesAndLocatedOffThem)
{
    const RoomEqFile onTables
        = RoomEqParser::parse("Filter 1: ON PK Fc 63.7 Hz Gain -8.6 dB Q 4.50\n"
                              "Filter 2: ON PK Fc 101 Hz Gain 3.8 dB Q 1.00\n"
                              "Filter 3: ON LSC Fc 40.1 Hz Gain 4.5 dB Q 0.71\n"
                              "Filter 4: ON PK Fc 250 Hz Gain -5.5 dB Q 6.00\n"
                              "Filter 5: OFF PK Fc 500 Hz Gain 6 dB Q 2.00\n"
                              "Filter 6: ON PK Fc 1240 Hz Gain 2.2 dB Q 0.50\n"
                              "Filter 7: ON HSC Fc 8000 Hz Gain -3 dB Q 0.40\n"
                              "Filter 8: ON PK Fc 16000 Hz Gain -1.2 dB Q 2.00\n");
    ASSERT_EQ(onTables.filters.size(), 8u);
    const auto mapped = RoomEqMapper::map(onTables, musicBands());
    ASSERT_TRUE(mapped.isOk());
    // The OFF filter adds nothing on either side: it is flat in the request and bypassed in its
    // band.
    const auto exact = RoomEqResponse::compare(onTables.filters, mapped->bands);
    EXPECT_LT(exact.maxDeviationDb, 0.05);
    // Guards against two flat curves agreeing trivially: at 20 Hz, the first point, the 4.5 dB low
    // shelf at 40.1 Hz must show in the request.
    EXPECT_GT(std::abs(exact.requested[0]), 1.0);
    EXPECT_EQ(exact.frequencies.front(), 20.0);
    EXPECT_NEAR(exact.frequencies.back(), 20000.0, 1e-6);

    // 1045 Hz at Q 20 lands on 1040 Hz: the error peaks just beside it.
    RoomEqFile off = onTables;
    // At Q 20 the filter is only about 1045 / 20 = 52 Hz wide, so a shift of 5 Hz on its steep
    // flanks is enough for more than 1 dB.
    off.filters.push_back(filter(PK, 1045, -10, 20));
    const auto moved = RoomEqMapper::map(off, musicBands());
    ASSERT_TRUE(moved.isOk());
    const auto deviation = RoomEqResponse::compare(off.filters, moved->bands);
    EXPECT_GT(deviation.maxDeviationDb, 1.0);
    EXPECT_GT(deviation.maxDeviationHz, 1000.0);
    EXPECT_LT(deviation.maxDeviationHz, 1100.0);

    // Bands the channel keeps count in the achieved curve.
    std::vector<EqBand> loud = musicBands();
    // Eight filters fill bands 0 to 7, so band 14 is left over. With keepRemaining its 6.0 dB
    // stays in the achieved curve though no filter asked for it; by default it would be flattened
    // and the deviation would vanish.
    loud[14].gain = 60;
    const auto kept = RoomEqMapper::map(onTables, loud, { .keepRemaining = true });
    ASSERT_TRUE(kept.isOk());
    EXPECT_GT(RoomEqResponse::compare(onTables.filters, kept->bands).maxDeviationDb, 5.0);
}
