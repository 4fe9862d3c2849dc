/*
 * Checks how backups are named, where they are kept, which ones are deleted and how the store does
 * this on disk. A file name carries the time, unit, action and sequence, and the store's listing
 * gives these back. The retention rule is tested as a plain function of names and a given time,
 * then again through a store that works in a scratch folder. The store takes its clock as a
 * function, so the tests move time by changing a variable.
 */
#include "model/backups/backupstore.h"
#include "model/compare/setcompare.h"
#include "model/params/treejson.h"
#include "model/presets/presetfile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono;
using model::BackupName;

// Gives a UTC time; the parts left out mean midnight, so at(2027, 1, 5, 12) is noon.
sys_seconds at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0)
{
    return sys_days(year_month_day { year(y), month(mo), day(d) }) + hours(h) + minutes(mi)
        + seconds(s);
}

// A scratch folder, removed at the end.
struct Folder
{
    // The test's name is part of the path, so different tests do not share a folder. A Folder can
    // only be made while a test is running, as there is no current test info otherwise.
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("mz350-backups-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
            + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left but does not create the folder; a test that
    // needs it to exist must create it.
    Folder() { std::filesystem::remove_all(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(BackupNames, WriteAndReadBack)
{
    struct Case
    {
        BackupName name;
        const char *fileName;
    };
    // Sequence 1 is not written, while 3 becomes ".3" before the extension. In the unit, a colon,
    // space, # or hyphen turns into an underscore and dots stay. The hyphen has to go there
    // because it separates the fields; the action comes last and may keep its own.
    const Case cases[] = {
        { { at(2027, 1, 5, 0, 11, 29), "simulator", "preset-load", 1 },
            "20270105-001129-simulator-preset-load.sp" },
        { { at(2026, 12, 31, 23, 59, 59), "192.168.1.20:5000", "restore", 3 },
            "20261231-235959-192.168.1.20_5000-restore.3.sp" },
        { { at(2027, 2, 28, 9, 5, 7), "MZ-350 #7", "eq import", 1 },
            "20270228-090507-MZ_350__7-eq_import.sp" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(model::backupFileName(c.name), c.fileName);
        const auto read = model::parseBackupFileName(c.fileName);
        ASSERT_TRUE(read.has_value()) << c.fileName;
        EXPECT_EQ(read->time, c.name.time);
        EXPECT_EQ(read->unit, model::backupUnitOf(c.name.unit));
        EXPECT_EQ(model::backupFileName(*read), c.fileName);
    }
    EXPECT_EQ(model::parseBackupFileName("20270105-001129-simulator-preset-load.sp")->action,
        "preset-load");
    // In order: no action, an empty unit, 30 February, hour 24, a date and time with the wrong
    // number of digits, another extension, no fields at all, and a letter among the digits.
    for (const char *other : { "20270105-001129-simulator.sp", "20270105-001129--load.sp",
             "20270230-001129-simulator-load.sp", "20270105-241129-simulator-load.sp",
             "2027010-0011290-simulator-load.sp", "20270105-001129-simulator-load.se", "notes.sp",
             "20270105-00112x-simulator-load.sp" })
        EXPECT_FALSE(model::parseBackupFileName(other).has_value()) << other;
}

TEST(BackupNames, FolderFollowsXdgDataHome)
{
    struct Case
    {
        std::optional<std::string_view> xdg;
        std::optional<std::string_view> home;
        std::optional<std::filesystem::path> expected;
    };
    // Only an absolute XDG path is used; an unset, empty or relative one falls back to the home
    // folder. If that is unset or empty too, there is no backup folder.
    const Case cases[] = {
        { "/data", "/home/u", "/data/mz350/backups" },
        { std::nullopt, "/home/u", "/home/u/.local/share/mz350/backups" },
        { "", "/home/u", "/home/u/.local/share/mz350/backups" },
        { "relative/data", "/home/u", "/home/u/.local/share/mz350/backups" },
        { std::nullopt, std::nullopt, std::nullopt },
        { std::nullopt, "", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(model::backupFolder(c.xdg, c.home), c.expected);
}

// Keep the last 200 per processor and all of the last 30 days; never delete the newest 10.
TEST(BackupRetention, KeepsTheLastPerUnitTheLastDaysAndTheNewest)
{
    const sys_seconds now = at(2027, 1, 5, 12);
    const auto daysAgo = [&](int d, int s = 0) { return now - days(d) - seconds(s); };
    struct Case
    {
        const char *what;
        std::vector<BackupName> backups;
        // The values are, in order, the number kept per unit, the age within which all are kept,
        // and the number of newest kept across the folder. A backup stays if any one of the three
        // covers it. Empty braces take the defaults.
        model::BackupRetention retention;
        // Positions in backups, in ascending order whatever the ages: oldest first in oldestFive,
        // but newest first in "the newest stay".
        std::vector<std::size_t> deleted;
    };
    // 205 of one unit, a day apart, starting a year ago: the oldest five fall out.
    std::vector<BackupName> many;
    // Ages run from 365 days down to 161, so the 30-day rule covers none of them and 205 less 200
    // leaves five to delete.
    for (int i = 0; i < 205; ++i)
        many.push_back({ daysAgo(365 - i), "a", "load", 1 });
    std::vector<std::size_t> oldestFive { 0, 1, 2, 3, 4 };
    // 250 within the last 30 days: all stay.
    std::vector<BackupName> recent;
    // The oldest is 29 days and 249 minutes old, still within the 30 days, so the count of 200
    // does not matter.
    for (int i = 0; i < 250; ++i)
        recent.push_back({ daysAgo(29, i * 60), "a", "load", 1 });
    // The 200 count per unit: unit b's three old ones stay beside unit a's many.
    std::vector<BackupName> twoUnits = many;
    // These are older than all of unit a's. A count shared by both units would delete them first,
    // along with five of unit a's.
    twoUnits.push_back({ daysAgo(900), "b", "load", 1 });
    twoUnits.push_back({ daysAgo(901), "b", "load", 1 });
    twoUnits.push_back({ daysAgo(902), "b", "load", 1 });

    // A backup exactly 30 days old stays and one a second older goes. In "the newest stay" the
    // per-unit count is 0, so only the two newest survive, at 50 and 100 days (positions 3 and 0),
    // whatever their units.
    const Case cases[] = {
        { "nothing", {}, {}, {} },
        { "over 200 of one unit, all old", many, {}, oldestFive },
        { "over 200 within the days", recent, {}, {} },
        { "per unit", twoUnits, {}, oldestFive },
        { "the boundary of the days",
            { { daysAgo(30), "a", "x", 1 }, { daysAgo(30, 1), "a", "x", 1 } }, { 0, days(30), 0 },
            { 1 } },
        { "dated ahead of the clock", { { now + days(400), "a", "x", 1 } }, { 0, days(30), 0 },
            {} },
        // With smaller counts the newest of the whole folder still stay.
        { "the newest stay",
            { { daysAgo(100), "a", "x", 1 }, { daysAgo(200), "b", "x", 1 },
                { daysAgo(300), "a", "x", 1 }, { daysAgo(50), "c", "x", 1 } },
            { 0, days(30), 2 }, { 1, 2 } },
        { "a later sequence of one second is newer",
            { { daysAgo(100), "a", "x", 1 }, { daysAgo(100), "a", "x", 2 } }, { 1, days(30), 0 },
            { 0 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(model::backupsToDelete(c.backups, now, c.retention), c.deleted) << c.what;
}

TEST(BackupStore, SavesListsAndPrunesWithTheGivenClock)
{
    Folder folder;
    sys_seconds clock = at(2027, 1, 5, 0, 11, 29);
    // The clock is captured by reference, so assigning to the variable later moves the store's
    // time as well.
    const model::BackupStore store(folder.path / "nested",
        [&] { return system_clock::time_point(clock); }, { 2, days(30), 1 });
    // The folder does not exist yet, and that counts as an empty list, not an error.
    ASSERT_TRUE(store.list().value().empty());

    // Trees as a processor holds them: the defaults of the reverb's damping frequencies lie off
    // the frequency table and come back from any preset file as its end, so the trees are taken
    // from one.
    model::ParameterTree start = model::createParameterTree();
    ASSERT_TRUE(model::setFromJson(start.root(), "lr.eq.3.gain", 15));
    auto trees = model::readPresetFile(model::writePresetFile(start, start).value());
    ASSERT_TRUE(trees);
    // References into trees, which must stay alive and unchanged while they are used.
    const model::ParameterTree &sing = trees->sing;
    const model::ParameterTree &dance = trees->dance;
    const auto first = store.save("simulator", "preset-load", sing, dance);
    ASSERT_TRUE(first) << first.error().toStdString();
    EXPECT_EQ(first->filename(), "20270105-001129-simulator-preset-load.sp");
    // The clock has not moved, so the name would be the same; the second save takes sequence 2 and
    // leaves the first file alone.
    const auto again = store.save("simulator", "preset-load", sing, dance);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->filename(), "20270105-001129-simulator-preset-load.2.sp");

    // What the file holds is what was saved.
    const auto opened = model::openPresetFile(*first);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(
        model::compareSets({ &sing, &dance, nullptr }, { &opened->sing, &opened->dance, nullptr })
            .equal());

    // Other files in the folder are no backups and are never deleted.
    std::ofstream(folder.path / "nested" / "notes.sp") << "x";
    clock = at(2027, 3, 1);
    ASSERT_TRUE(store.save("10.0.0.2:5000", "restore", sing, dance));
    const auto listed = store.list();
    ASSERT_TRUE(listed);
    // The two simulator backups are now almost 55 days old, but this store keeps two per unit, so
    // both remain beside the new one. The unrelated notes.sp is not listed.
    ASSERT_EQ(listed->size(), 3U);
    // The list runs from newest to oldest, and within one second the higher sequence comes first.
    // The unit is read from the file name, hence the underscore.
    EXPECT_EQ(listed->at(0).name.unit, "10.0.0.2_5000");
    EXPECT_EQ(listed->at(1).name.sequence, 2);
    EXPECT_EQ(listed->at(2).path, *first);

    // Two weeks on with at most one per unit beyond the days: the older simulator one goes.
    clock = at(2027, 3, 15);
    // A second store on the same folder finds the files the first one wrote. The restore backup is
    // 14 days old and stays for its age; the simulator ones are over 68 days old, so only sequence
    // 2 is kept.
    model::BackupStore strict(folder.path / "nested",
        [&] { return system_clock::time_point(clock); }, { 1, days(30), 1 });
    const auto deleted = strict.prune();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, std::vector<std::filesystem::path> { *first });
    EXPECT_FALSE(std::filesystem::exists(*first));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "nested" / "notes.sp"));
    EXPECT_EQ(strict.list()->size(), 2U);
}

TEST(BackupStore, ASaveThatCannotBeWrittenSaysWhy)
{
    Folder folder;
    std::filesystem::create_directories(folder.path);
    std::ofstream(folder.path / "file") << "x";
    // The parent is a regular file, so no folder can be made below it, whatever rights the test
    // runs with. Constructing the store still works; the error appears on saving.
    const model::BackupStore store(folder.path / "file" / "backups", system_clock::now);
    const model::ParameterTree tree = model::createParameterTree();
    const auto saved = store.save("simulator", "backup", tree, tree);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().toStdString().find("cannot create"), std::string::npos)
        << saved.error().toStdString();
}
