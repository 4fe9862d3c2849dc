/*
 * Checks the import of room equalizer filter files into a channel's bands and the export of those
 * bands as such a file. Text goes through model::RoomEqParser, then cli::importEq maps the filters
 * to bands and writes them through a session to a simulated processor. The results are judged by
 * decoding the processor's own block, not by the session's view of it. The later tests run the
 * same work through the registered subcommand, with files on disk, flags, exit statuses and
 * captured output.
 */
#include "cli/eqsubcommands.h"
#include "cli/subcommand.h"
#include "model/params/blockcodec.h"
#include "model/roomeq/roomeqparser.h"
#include "sim/modeldefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

using namespace Qt::StringLiterals;

namespace {

// A measurement program's export: header, a cut, a boost, a shelf, a switched-off filter, a
// high-pass it cannot take and the padding entries.
constexpr const char *kRewFile = "Filter Settings file\n"
                                 "\n"
                                 "Room EQ V5.20\n"
                                 "Equaliser: Generic\n"
                                 "Filter  1: ON  PK       Fc   63.40 Hz  Gain  -8.60 dB  Q  4.510\n"
                                 "Filter  2: ON  PK       Fc   92.90 Hz  Gain   3.80 dB  Q  1.000\n"
                                 "Filter  3: ON  LSC      Fc   35.00 Hz  Gain   4,50 dB  Q  0.707\n"
                                 "Filter  4: OFF PK       Fc  180.0 Hz  Gain  -2.00 dB  Q  2.000\n"
                                 "Filter  5: ON  HP       Fc   20.0 Hz\n"
                                 "Filter  6: ON  None\n"
                                 "Filter  7: ON  None\n";

// Redirects standard output and error for as long as it lives. The streams come before the saved
// pointers because members are initialised in that order, and the destructor restores the old
// buffers while the streams still exist.
struct Captured
{
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf *oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf *oldErr = std::cerr.rdbuf(err.rdbuf());
    ~Captured()
    {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
};

// Leaves the session unopened: each test has to open it and assert the result before using it. The
// processor is declared first, so it exists when the constructor hands it to the session.
struct SimSession
{
    std::shared_ptr<sim::SimProcessor> processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    std::unique_ptr<cli::DeviceSession> session;

    SimSession()
    {
        device::DeviceStackOptions options;
        // One hour is far longer than a test runs, so neither interval runs out in the middle of
        // one.
        options.engine.tick = std::chrono::hours(1);
        options.engine.silenceBeforeKeepAlive = std::chrono::hours(1);
        session = std::make_unique<cli::DeviceSession>(processor, std::move(options));
    }

    // The music bands the processor holds now, read from its own block.
    std::vector<model::EqBand> processorMusicBands() const
    {
        // Takes a copy of the state and decodes block 0 of the current mode into a scratch tree,
        // so the result shows what the processor holds even if the session believes something
        // else.
        const sim::ProcessorState state = processor->state();
        const QByteArray &block = state.modes[std::size_t(state.currentMode)][0];
        model::ParameterTree scratch = model::createParameterTree();
        const model::ParamNode &music = *scratch.section("music");
        model::decodeFields(std::span(reinterpret_cast<const std::uint8_t *>(block.constData()),
                                std::size_t(block.size())),
            music);
        std::vector<model::EqBand> bands;
        // Bands are collected in the channel's order, so a position in the result is the band's
        // index counted from 0. The test below relies on this when it looks up row.band.
        for (const auto &field : cli::channelBands(scratch, QStringLiteral("music")).fields)
            bands.push_back(field->value);
        return bands;
    }
};

} // namespace

// The processor ends with the music bands the printed table promised; a dry run, a file with
// too many filters and an unknown channel leave it as it was.
TEST(EqImport, ProcessorEndsWithTheMappingTable)
{
    struct Case
    {
        const char *name;
        QString channel;
        std::string text;
        cli::EqImportOptions options;
        int status;
        // Kept apart from the status because the two can differ: a dry run ends with success and
        // writes nothing.
        bool written;
        std::string err;
    };
    // Sixteen valid filters are one more than the 15 bands of the music channel.
    std::string tooMany;
    for (int i = 1; i <= 16; ++i)
        tooMany += "Filter " + std::to_string(i) + ": ON PK Fc 1000 Hz Gain 1 dB Q 1\n";
    const Case cases[] = {
        { "import, the skipped line allowed", QStringLiteral("music"), kRewFile,
            { .allowSkipped = true }, cli::kExitOk, true, "" },
        { "a skipped line not allowed", QStringLiteral("music"), kRewFile, {}, cli::kExitFailure,
            false,
            "line 9 of the file gave no band: nothing was written (--allow-skipped imports the "
            "rest)" },
        { "dry run", QStringLiteral("music"), kRewFile, { .dryRun = true, .allowSkipped = true },
            cli::kExitOk, false, "" },
        { "no usable filter", QStringLiteral("music"), "Filter 1: ON PK Fc nan Hz Gain 1 dB Q 1\n",
            { .allowSkipped = true }, cli::kExitFailure, false,
            "no filter this equalizer can take: nothing was written" },
        { "more filters than bands", QStringLiteral("music"), tooMany, {}, cli::kExitFailure, false,
            "The file has 16 usable filters but the channel has only 15 bands." },
        { "no such channel", QStringLiteral("nowhere"), kRewFile, {}, cli::kExitFailure, false,
            "nowhere: no equalizer channel" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimSession sim;
        ASSERT_TRUE(QCoro::waitFor(sim.session->open()).isOk());
        // Serves twice: as the state that must remain when nothing is written, and as the starting
        // bands for the expected mapping.
        const std::vector<model::EqBand> before = sim.processorMusicBands();
        ASSERT_EQ(before.size(), 15u);
        const model::RoomEqFile file = model::RoomEqParser::parse(c.text);

        Captured io;
        std::ostringstream table;
        const int status
            = QCoro::waitFor(cli::importEq(*sim.session, c.channel, file, c.options, table));
        EXPECT_EQ(status, c.status);
        EXPECT_NE(io.err.str().find(c.err), std::string::npos) << io.err.str();

        const std::vector<model::EqBand> after = sim.processorMusicBands();
        // A refused import must not leave part of its bands behind, so all 15 are compared and not
        // just the first few.
        if (!c.written) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Repeats the mapping from the same file and the bands held before the import, which gives
        // the expected result independently of the session and the writes.
        const auto mapping = model::RoomEqMapper::map(file, before);
        ASSERT_TRUE(mapping.isOk());
        ASSERT_EQ(mapping->rows.size(), 4u);
        EXPECT_EQ(after, mapping->bands);
        // The processor cannot hold every number as the file gives it: filter 1 asks for 63.40 Hz
        // and Q 4.510 and is stored as 63.7 Hz and Q 4.50. The comparison therefore uses the
        // stored values of the row.
        for (const model::RoomEqMappingRow &row : mapping->rows)
            EXPECT_EQ(after[std::size_t(row.band)], row.stored);
        // What the table says was stored is what the processor holds.
        EXPECT_NE(table.str().find("   1  ON  PK     63.40 Hz   -8.60 dB  Q   4.510  -> ON  PK     "
                                   "63.7 Hz   -8.6 dB  Q   4.50"),
            std::string::npos)
            << table.str();
        EXPECT_NE(table.str().find("   4  OFF PK"), std::string::npos);
        // The table counts bands from 1. Four filters take bands 1 to 4, so the other eleven of
        // the 15 are set flat.
        EXPECT_NE(table.str().find("Bands 5-15: flat (gain 0)"), std::string::npos);
        EXPECT_NE(table.str().find("Largest deviation "), std::string::npos);
    }
}

// Export from the processor reads back, through import, to the bands it holds.
TEST(EqExport, ExportThenImportGivesTheSameBands)
{
    SimSession sim;
    ASSERT_TRUE(QCoro::waitFor(sim.session->open()).isOk());
    std::ostringstream table;
    // The import comes first so that the export has cuts, boosts, a shelf and a switched-off band
    // to carry.
    ASSERT_EQ(QCoro::waitFor(cli::importEq(*sim.session, QStringLiteral("music"),
                  model::RoomEqParser::parse(kRewFile), { .allowSkipped = true }, table)),
        cli::kExitOk);
    const std::vector<model::EqBand> held = sim.processorMusicBands();

    const auto text = cli::exportEq(*sim.session, QStringLiteral("music"));
    ASSERT_TRUE(text.isOk());
    const model::RoomEqFile file = model::RoomEqParser::parse(text.value());
    // An exported file has to parse without a single remark and with one filter for each of the 15
    // bands, flat ones included. The import after it runs without allowSkipped, so a line that
    // gave no band would stop it.
    EXPECT_TRUE(file.issues.empty());
    ASSERT_EQ(file.filters.size(), 15u);
    ASSERT_EQ(QCoro::waitFor(cli::importEq(*sim.session, QStringLiteral("music"), file, {}, table)),
        cli::kExitOk);
    // Values already rounded to what the processor can hold must map to themselves, or each export
    // and import would shift the bands a little further.
    EXPECT_EQ(sim.processorMusicBands(), held);

    // The system section has no equalizer bands, so there is nothing to export and the call has to
    // fail.
    EXPECT_FALSE(cli::exportEq(*sim.session, QStringLiteral("system")).isOk());
    EXPECT_EQ(cli::channelBands(sim.session->service().info(), QStringLiteral("effect.revEq"))
                  .paths.front(),
        "effect.revEq.0");
    // The number of bands depends on the channel: 5 here against 15 for music.
    EXPECT_EQ(
        cli::channelBands(sim.session->service().info(), QStringLiteral("subwoofer")).fields.size(),
        5u);
}

// Files that give no band are refused with the reason before a processor is reached; lines that
// give none stop the import unless allowed, each named by its line; padding rows say nothing.
TEST(EqImport, UnusableFilesAndLinesAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    cli::SubcommandList list;
    cli::addEqSubcommands(list);
    // An ASSERT and not an EXPECT, because list.front() is used below and needs an entry.
    ASSERT_FALSE(list.empty());
    cli::GlobalOptions simulator;
    simulator.simulator = true;
    const std::string good = "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n";
    // Builds little-endian UTF-16 by hand: the byte order mark FF FE, then each ASCII character
    // followed by a zero byte, so F becomes 46 00.
    std::string utf16 = "\xFF\xFE";
    for (const char c : good)
        utf16 += std::string { c, '\0' };
    struct Case
    {
        const char *name;
        std::string content;
        QStringList flags;
        int status;
        std::vector<std::string> err; // each contained in standard error; empty: none at all
    };
    const std::string refused = "no filter this equalizer can take: nothing was written";
    const Case cases[] = {
        { "empty", "", {}, cli::kExitFailure, { refused } },
        { "UTF-16", utf16, {}, cli::kExitFailure,
            { "the file is UTF-16 text, not UTF-8: nothing read", refused } },
        { "JSON", R"({"filters": [{"type": "PK", "fc": 100, "gain": 1, "q": 1}]})", {},
            cli::kExitFailure, { refused } },
        { "every number NaN",
            "Filter 1: ON PK Fc nan Hz Gain 1 dB Q 1\nFilter 2: ON PK Fc 100 Hz Gain NaN dB Q 1\n",
            { u"--allow-skipped"_s }, cli::kExitFailure,
            { "line 1: cannot be read, skipped", "line 2: cannot be read, skipped", refused } },
        { "a negative Q", "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q -1\n", { u"--allow-skipped"_s },
            cli::kExitFailure, { "line 1: cannot be read, skipped", refused } },
        { "bytes that are not UTF-8", "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1 \xE9t\xE9\n",
            { u"--allow-skipped"_s }, cli::kExitFailure,
            { "line 1: bytes that are not UTF-8 text, skipped", refused } },
        { "some lines skipped", good + "Filter 2: ON LP Fc 80 Hz\nFilter 3: ON PK Fc x Hz\n",
            { u"--dry-run"_s }, cli::kExitFailure,
            { "line 2: LP filter not supported, skipped", "line 3: cannot be read, skipped",
                "lines 2, 3 of the file gave no band: nothing was written" } },
        { "some lines skipped, allowed", good + "Filter 2: ON LP Fc 80 Hz\n",
            { u"--dry-run"_s, u"--allow-skipped"_s }, cli::kExitOk,
            { "line 2: LP filter not supported, skipped" } },
        { "padding rows", good + "Filter 2: None\nFilter 3: ON None\nFilter 4: OFF None\n",
            { u"--dry-run"_s }, cli::kExitOk, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so names in the table must not contain a slash.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u".txt");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Written with an explicit length because the UTF-16 content contains zero bytes,
            // which would end a C string after its first character.
            file.write(c.content.data(), qint64(c.content.size()));
        }
        Captured io;
        EXPECT_EQ(
            list.front().run(simulator, QStringList { u"import"_s, u"music"_s, path } + c.flags),
            c.status);
        for (const std::string &text : c.err)
            EXPECT_NE(io.err.str().find(text), std::string::npos) << io.err.str();
        // Searching for an empty text would succeed on any output, so silence needs this exact
        // comparison.
        if (c.err.empty()) {
            EXPECT_EQ(io.err.str(), "");
        }
    }
    // A device without an end checks that reading stops at the size limit, which is 1 MiB for
    // these files.
    Captured io;
    EXPECT_EQ(list.front().run(simulator, { u"import"_s, u"music"_s, u"/dev/zero"_s }),
        cli::kExitFailure);
    EXPECT_NE(io.err.str().find("/dev/zero: larger than 1 MiB"), std::string::npos) << io.err.str();
}

// The command as typed: words, files and the built-in simulator.
TEST(EqImport, CommandLineWordsAndFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("room.txt"));
    {
        // The scope closes and flushes the file before the command opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRewFile);
    }
    cli::SubcommandList list;
    cli::addEqSubcommands(list);
    ASSERT_FALSE(list.empty());
    cli::GlobalOptions simulator;
    simulator.simulator = true;
    // For out and err an empty text is found in any output, so it means that the stream is not
    // checked.
    struct Case
    {
        const char *name;
        QStringList args;
        int status;
        std::string out;
        std::string err;
    };
    // A command whose words are incomplete or unknown ends with kExitUsage and prints the usage;
    // one that is well formed but cannot be carried out, as with the missing file, ends with
    // kExitFailure and names the cause.
    const Case cases[] = {
        { "dry run on the simulator",
            { u"import"_s, u"music"_s, path, u"--dry-run"_s, u"--allow-skipped"_s }, cli::kExitOk,
            "Dry run: nothing was written", "line 9: HP filter not supported, skipped" },
        { "export to standard output", { u"export"_s, u"subwoofer"_s }, cli::kExitOk,
            "Filter  5: ON   PK   Fc    250.0 Hz  Gain   0.0 dB  Q   1.00", "" },
        { "a missing file, before any link", { u"import"_s, u"music"_s, path + u"x" },
            cli::kExitFailure, "", "room.txtx" },
        { "no file named", { u"import"_s, u"music"_s }, cli::kExitUsage, "", "usage" },
        { "unknown verb", { u"remove"_s, u"music"_s }, cli::kExitUsage, "", "usage" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case captures its own output, so a text printed by an earlier case cannot satisfy a
        // later one.
        Captured io;
        EXPECT_EQ(list.front().run(simulator, c.args), c.status);
        EXPECT_NE(io.out.str().find(c.out), std::string::npos) << io.out.str();
        EXPECT_NE(io.err.str().find(c.err), std::string::npos) << io.err.str();
    }
}
