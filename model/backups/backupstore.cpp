/*
 * Names, writes, lists and prunes preset backups in a folder, with the file name as the record of
 * time, unit, action and sequence. Saving cleans the unit and action, picks a free name and writes
 * the preset; listing parses the names back, and pruning passes the listed names to the retention
 * rule and deletes the files at the positions it returns. Naming and parsing must change together,
 * since a name that no longer parses drops out of both listing and pruning.
 */
#include "model/backups/backupstore.h"

#include "model/presets/presetfile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <numeric>
#include <system_error>

namespace model {

namespace {

constexpr std::string_view kExtension = ".sp";

// Compares ASCII ranges directly, so the result doesn't depend on the locale.
bool plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_';
}

// Works byte by byte: "a b-1" becomes "a_b_1", or "a_b-1" with keepDash, and a two-byte UTF-8
// letter becomes two underscores. Empty text becomes "_" because the parser rejects an empty unit
// or action.
std::string cleaned(std::string_view text, bool keepDash)
{
    std::string out;
    for (const char c : text)
        out += plain(c) || (keepDash && c == '-') ? c : '_';
    return out.empty() ? std::string("_") : out;
}

// The whole text must be one number that fits an int, so "12x" and an overflow give nullopt. A
// leading minus is accepted, which callers have to rule out themselves.
std::optional<int> digits(std::string_view text)
{
    int value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// File names hold whole seconds, so the fraction is dropped here.
std::chrono::sys_seconds now(const BackupClock &clock)
{
    return std::chrono::floor<std::chrono::seconds>(clock());
}

Error fileError(const char *what, const std::filesystem::path &path, const std::error_code &error)
{
    return Error { std::string("cannot ") + what + " " + path.string() + ": " + error.message() };
}

} // namespace

// Units lose their dashes because the first dash after the time stamp ends the unit in a file
// name. Cleaning a cleaned unit changes nothing, so it may be applied twice.
std::string backupUnitOf(std::string_view unit)
{
    return cleaned(unit, false);
}

std::string backupFileName(const BackupName &name)
{
    using namespace std::chrono;
    const sys_days day = floor<days>(name.time);
    const year_month_day date(day);
    const hh_mm_ss time(name.time - day);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02u-%02ld%02ld%02ld", int(date.year()),
        unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
        long(time.minutes().count()), long(time.seconds().count()));
    std::string out
        = std::string(stamp) + '-' + backupUnitOf(name.unit) + '-' + cleaned(name.action, true);
    // Sequence 1 is left out: the action "load" ends in "-load.sp" the first time and in
    // "-load.2.sp" the second.
    if (name.sequence > 1)
        out += '.' + std::to_string(name.sequence);
    return out + std::string(kExtension);
}

std::optional<BackupName> parseBackupFileName(std::string_view fileName)
{
    using namespace std::chrono;
    if (!fileName.ends_with(kExtension))
        return std::nullopt;
    // What remains must hold the 16 characters of the stamp and at least 3 more, such as "a-b".
    // The length is tested first, so the dash positions and the fixed fields below are within the
    // text.
    fileName.remove_suffix(kExtension.size());
    // YYYYMMDD-HHMMSS-
    if (fileName.size() < 16 + 3 || fileName[8] != '-' || fileName[15] != '-')
        return std::nullopt;
    // Checks for digits itself, as digits() would accept "-5" in a field.
    const auto number = [&](std::size_t at, std::size_t count) {
        const std::string_view part = fileName.substr(at, count);
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })
            ? digits(part)
            : std::nullopt;
    };
    const auto y = number(0, 4);
    const auto mo = number(4, 2);
    const auto d = number(6, 2);
    const auto h = number(9, 2);
    const auto mi = number(11, 2);
    const auto s = number(13, 2);
    if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    // Rejects days the calendar lacks, such as 30 February.
    const year_month_day date { year(*y), month(unsigned(*mo)), day(unsigned(*d)) };
    if (!date.ok())
        return std::nullopt;

    BackupName name;
    name.time = sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
    // The first dash ends the unit and later ones belong to the action: "A1-pre-load" gives "A1"
    // and "pre-load".
    std::string_view rest = fileName.substr(16);
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size())
        return std::nullopt;
    name.unit = std::string(rest.substr(0, dash));
    std::string_view action = rest.substr(dash + 1);
    // Only a number above 1 after the last dot is a sequence: "load.2" gives "load" and 2, while
    // "load.1" and "load.x" stay whole as actions.
    if (const auto dot = action.rfind('.'); dot != std::string_view::npos) {
        const auto sequence = digits(action.substr(dot + 1));
        if (sequence && *sequence > 1) {
            name.sequence = *sequence;
            action = action.substr(0, dot);
        }
    }
    // Tested after the sequence is cut off, since an action of ".2" is empty by then.
    if (action.empty() || !std::all_of(name.unit.begin(), name.unit.end(), plain)
        || !std::all_of(action.begin(), action.end(), [](char c) { return plain(c) || c == '-'; }))
        return std::nullopt;
    name.action = std::string(action);
    return name;
}

std::optional<std::filesystem::path> backupFolder(
    std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> home)
{
    // An unset, empty or relative value doesn't count, so the choice falls through to the home
    // folder and then to nullopt.
    const auto absolute = [](std::optional<std::string_view> text) {
        return text && !text->empty() && std::filesystem::path(*text).is_absolute();
    };
    if (absolute(xdgDataHome))
        return std::filesystem::path(*xdgDataHome) / "mz350" / "backups";
    if (absolute(home))
        return std::filesystem::path(*home) / ".local" / "share" / "mz350" / "backups";
    return std::nullopt;
}

std::vector<std::size_t> backupsToDelete(std::span<const BackupName> backups,
    std::chrono::system_clock::time_point now, const BackupRetention &retention)
{
    // Newest first; of one second the higher sequence is the later.
    std::vector<std::size_t> order(backups.size());
    // Sorts positions instead of the backups, because the result must index the caller's span.
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (backups[a].time != backups[b].time)
            return backups[a].time > backups[b].time;
        return backups[a].sequence > backups[b].sequence;
    });
    const auto since = now - retention.keepDays;
    std::map<std::string, std::size_t> seen;
    std::vector<std::size_t> out;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const BackupName &name = backups[order[rank]];
        // The number of newer backups of the same unit, 0 for its newest.
        const std::size_t ofUnit = seen[name.unit]++;
        // One reason is enough to keep a backup. With keepPerUnit 2, keepNewest 3 and backups A A
        // A A B, newest first and all older than the limit, the third A stays by rank, the fourth
        // goes, and B stays as the newest of its unit.
        const bool keep
            = ofUnit < retention.keepPerUnit || name.time >= since || rank < retention.keepNewest;
        if (!keep)
            out.push_back(order[rank]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

BackupStore::BackupStore(std::filesystem::path folder, BackupClock clock, BackupRetention retention)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
    , m_retention(retention)
{ }

Result<std::filesystem::path> BackupStore::save(std::string_view unit, std::string_view action,
    const ParameterTree &sing, const ParameterTree &dance) const
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return fileError("create", m_folder, error);
    BackupName name { now(m_clock), backupUnitOf(unit), cleaned(action, true), 1 };
    std::filesystem::path path = m_folder / backupFileName(name);
    // exists() returns false when it fails, so the error is tested too; otherwise an unreadable
    // path would pass for a free name.
    while (std::filesystem::exists(path, error) || error) {
        if (error)
            return fileError("read", path, error);
        ++name.sequence;
        path = m_folder / backupFileName(name);
    }
    if (auto saved = savePresetFile(path, sing, dance); !saved)
        return Error { saved.error() };
    return path;
}

Result<std::vector<BackupEntry>> BackupStore::list() const
{
    std::vector<BackupEntry> out;
    std::error_code error;
    // A folder that doesn't exist yet gives an empty list, not an error.
    if (!std::filesystem::exists(m_folder, error))
        return error ? Result<std::vector<BackupEntry>>(fileError("read", m_folder, error)) : out;
    for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        // Files with other names are skipped here, which also keeps prune() from deleting them.
        if (auto name = parseBackupFileName(it->path().filename().string()))
            out.push_back({ std::move(*name), it->path() });
    }
    // An error while opening or advancing ends the loop, and the entries gathered so far are
    // discarded.
    if (error)
        return fileError("read", m_folder, error);
    // The path settles ties, as directory order is unspecified.
    std::sort(out.begin(), out.end(), [](const BackupEntry &a, const BackupEntry &b) {
        if (a.name.time != b.name.time)
            return a.name.time > b.name.time;
        if (a.name.sequence != b.name.sequence)
            return a.name.sequence > b.name.sequence;
        return a.path < b.path;
    });
    return out;
}

Result<std::vector<std::filesystem::path>> BackupStore::prune() const
{
    auto entries = list();
    if (!entries)
        return Error { entries.error() };
    // Copied in list order, so a position in names is also one in entries.
    std::vector<BackupName> names;
    for (const BackupEntry &entry : *entries)
        names.push_back(entry.name);
    std::vector<std::filesystem::path> deleted;
    for (const std::size_t position : backupsToDelete(names, m_clock(), m_retention)) {
        const std::filesystem::path &path = (*entries)[position].path;
        std::error_code error;
        // A file that is already gone is no error and counts as deleted. The first real failure
        // stops the run, and files removed before it stay removed.
        if (!std::filesystem::remove(path, error) && error)
            return fileError("delete", path, error);
        deleted.push_back(path);
    }
    return deleted;
}

} // namespace model
