#pragma once

#include "model/params/parametertree.h"
#include "model/result.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The automatic backups of what a processor held before an action replaced it: preset files
// named "YYYYMMDD-HHMMSS-<unit>-<action>.sp" (the time in UTC) in one folder. Plain C++; the
// clock is given, so nothing here reads the time or the environment itself.

using BackupClock = std::function<std::chrono::system_clock::time_point()>;

// What a backup's file name says.
struct BackupName
{
    std::chrono::sys_seconds time;
    // The processor: its serial or address, "simulator" for the simulator. Only letters,
    // digits, '.' and '_' (anything else is written as '_'), so the name splits again.
    std::string unit;
    // What was about to replace the state ("preset-load", "restore", "backup").
    std::string action;
    // 1 for the first backup of a time, unit and action; n > 1 is written as ".n" before ".sp".
    int sequence = 1;

    bool operator==(const BackupName &) const = default;
};

// A unit's name as it is written into a file name ("192.168.1.20:5000" → "192.168.1.20_5000").
[[nodiscard]] std::string backupUnitOf(std::string_view unit);

// "20270105-001129-simulator-preset-load.sp"; unit and action are written as backupUnitOf
// writes a unit, except that an action keeps its '-'.
[[nodiscard]] std::string backupFileName(const BackupName &name);
// The name read back, or nothing for a file name that is no backup's.
[[nodiscard]] std::optional<BackupName> parseBackupFileName(std::string_view fileName);

// The folder of the backups: $XDG_DATA_HOME/mz350/backups, or ~/.local/share/mz350/backups when
// XDG_DATA_HOME is unset, empty or not absolute; nothing without a usable home either.
[[nodiscard]] std::optional<std::filesystem::path> backupFolder(
    std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> home);

// How many backups stay. Per processor the newest `keepPerUnit` stay, and every backup of the
// last `keepDays` days (one dated ahead of the clock too); whatever else, the `keepNewest`
// newest of the whole folder stay.
struct BackupRetention
{
    std::size_t keepPerUnit = 200;
    std::chrono::days keepDays { 30 };
    std::size_t keepNewest = 10;
};

// The positions in `backups` of those the retention drops, ascending.
[[nodiscard]] std::vector<std::size_t> backupsToDelete(std::span<const BackupName> backups,
    std::chrono::system_clock::time_point now, const BackupRetention &retention = {});

struct BackupEntry
{
    BackupName name;
    std::filesystem::path path;
};

// One folder of backups. Saving creates the folder and writes through the safe save of preset
// files, so a failed save leaves no partial file. Any thread, one store per folder at a time.
class BackupStore
{
public:
    BackupStore(std::filesystem::path folder, BackupClock clock, BackupRetention retention = {});

    [[nodiscard]] const std::filesystem::path &folder() const { return m_folder; }

    // Saves both families as a new backup named after the clock's time, unit and action and
    // returns its path; a second backup of the same second, unit and action gets ".2", ".3".
    [[nodiscard]] Result<std::filesystem::path> save(std::string_view unit, std::string_view action,
        const ParameterTree &sing, const ParameterTree &dance) const;

    // The backups of the folder, newest first (files with other names are no backups); none
    // when the folder does not exist yet.
    [[nodiscard]] Result<std::vector<BackupEntry>> list() const;

    // Deletes what the retention drops and returns the paths deleted.
    [[nodiscard]] Result<std::vector<std::filesystem::path>> prune() const;

private:
    std::filesystem::path m_folder;
    BackupClock m_clock;
    BackupRetention m_retention;
};

} // namespace model
