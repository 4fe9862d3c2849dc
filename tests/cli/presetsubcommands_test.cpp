/*
 * Drives the offline preset and speaker subcommands in-process and checks their exit status,
 * standard output and error text. Both tests go through run(), which picks a subcommand by the
 * first word, hands it the rest and returns what it printed. The files live in a temporary
 * directory per test, and later steps read what earlier steps created, so the order of the runs
 * matters.
 */
#include "cli/subcommand.h"
#include "model/presets/presetfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

struct CommandRun
{
    int status;
    std::string out;
    std::string err;
};

// Runs one offline command the way main() does, with standard output and error captured.
CommandRun run(const QStringList &words)
{
    cli::SubcommandList list;
    cli::addPresetSubcommands(list);
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf *oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf *oldErr = std::cerr.rdbuf(err.rdbuf());
    // Stays -1 when no subcommand in the list has the name words.front(). The word list must not
    // be empty, since front() is read without a check.
    int status = -1;
    for (const auto &sub : list) {
        if (sub.name == words.front()) {
            status = sub.run({}, words.mid(1));
            break;
        }
    }
    // The streams need their old buffers back before out and err are destroyed, or std::cout and
    // std::cerr would be left pointing at dead buffers.
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return { status, out.str(), err.str() };
}

} // namespace

TEST(PresetSubcommands, NewShowConvert)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sp = dir.filePath(QStringLiteral("x.sp"));
    const QString copy = dir.filePath(QStringLiteral("y.sp"));
    const QString se = dir.filePath(QStringLiteral("s.se"));

    EXPECT_EQ(run({ QStringLiteral("preset"), QStringLiteral("new"), sp }).status, cli::kExitOk);
    const CommandRun shown = run({ QStringLiteral("preset"), QStringLiteral("show"), sp });
    ASSERT_EQ(shown.status, cli::kExitOk) << shown.err;
    // ordered_json keeps the keys in printed order. The plain json type sorts them, which would
    // put "dance" before "sing" and defeat the check of the first key.
    const auto json = nlohmann::ordered_json::parse(shown.out);
    EXPECT_EQ(json.size(), 2u);
    EXPECT_EQ(json.begin().key(), "sing");
    EXPECT_EQ(json["dance"]["music"]["lpfFreq"], 220000);
    EXPECT_EQ(json["sing"]["system"].size(), 41u);

    EXPECT_EQ(run({ QStringLiteral("preset"), QStringLiteral("convert"), sp, copy }).status,
        cli::kExitOk);
    // Comparing the whole printed text covers every value in it as well as key order and
    // formatting, so the copy has to match the source in all that show prints.
    EXPECT_EQ(run({ QStringLiteral("preset"), QStringLiteral("show"), copy }).out, shown.out);

    EXPECT_EQ(run({ QStringLiteral("speaker"), QStringLiteral("new"), se }).status, cli::kExitOk);
    const CommandRun speaker = run({ QStringLiteral("speaker"), QStringLiteral("show"), se });
    ASSERT_EQ(speaker.status, cli::kExitOk) << speaker.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(speaker.out)["eq"].size(), 10u);
}

TEST(PresetSubcommands, ErrorsAndUsage)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.sp"));
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // a command opens the file.
    std::ofstream(QFile::encodeName(junk).toStdString()) << "junk";
    const QString se = dir.filePath(QStringLiteral("s.se"));
    ASSERT_EQ(run({ QStringLiteral("speaker"), QStringLiteral("new"), se }).status, cli::kExitOk);

    const struct
    {
        QStringList words;
        int status;
        // Empty means that some error text is required but its wording is left open, as for usage
        // errors and the missing parent directory.
        std::string err;
    } cases[] = {
        { { QStringLiteral("preset"), QStringLiteral("show"), junk }, cli::kExitFailure,
            "mz350ctl preset show: Not a zip archive\n" },
        // A speaker preset file is not a preset file: its metadata is fine, its trees are missing.
        { { QStringLiteral("preset"), QStringLiteral("show"), se }, cli::kExitFailure,
            "mz350ctl preset show: Invalid data\n" },
        { { QStringLiteral("preset"), QStringLiteral("convert"), junk,
              dir.filePath(QStringLiteral("out.sp")) },
            cli::kExitFailure, "mz350ctl preset convert: Not a zip archive\n" },
        { { QStringLiteral("preset"), QStringLiteral("new"),
              dir.filePath(QStringLiteral("no/such/dir.sp")) },
            cli::kExitFailure, "" },
        { { QStringLiteral("preset"), QStringLiteral("show") }, cli::kExitUsage, "" },
        { { QStringLiteral("preset"), QStringLiteral("frob"), junk }, cli::kExitUsage, "" },
        { { QStringLiteral("speaker"), QStringLiteral("new"), se, se }, cli::kExitUsage, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        const CommandRun result = run(c.words);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(result.err.empty());
        if (!c.err.empty()) {
            EXPECT_EQ(result.err, c.err);
        }
    }
    // The failed conversion wrote nothing.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.sp"))));
}
