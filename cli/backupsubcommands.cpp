/*
 * Saves both parameter trees of a processor to a file or to the backup folder, and lists what the
 * folder holds. The backup command opens a device session itself, backUpBefore is handed the trees
 * by its caller, and listing needs no processor at all. Work on the folder goes through store(),
 * which builds a new BackupStore per call, and unitOf supplies the unit name for a save. Saving
 * comes before pruning, and a prune that fails is reported without failing the command.
 */
#include "cli/backupfolder.h"
#include "cli/devicesession.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/session/automaticbackups.h"
#include "device/session/qtfileaccess.h"
#include "model/backups/backupstore.h"
#include "model/presets/presetfile.h"

#include <chrono>
#include <cstdio>
#include <iostream>

namespace cli {

namespace {

int failure(const char *command, const QString &error)
{
    std::cerr << "mz350ctl " << command << ": " << core::localBytesOfText(readableError(error))
              << '\n';
    return kExitFailure;
}

model::Result<model::BackupStore> store()
{
    const auto folder = backupFolderOfEnvironment();
    if (!folder)
        return model::Error { folder.error() };
    // The store gets its clock as a callable that reads the system time on each call, not as one
    // fixed moment.
    return model::BackupStore(*folder, [] { return std::chrono::system_clock::now(); });
}

// How a backup names the processor the options reach. The tool knows no serial number of a USB
// unit, so those are all "usb".
std::string unitOf(const GlobalOptions &options)
{
    // The tests run in order: simulator, endpoint, discovery, then USB as the rest.
    // CommandLine::parse lets through at most one of the first three, so for parsed options the
    // order decides nothing.
    if (options.simulator)
        return "simulator";
    if (!options.netEndpoint.isEmpty())
        return options.netEndpoint.toStdString();
    return options.discover ? "network" : "usb";
}

QCoro::Task<int> backUp(DeviceSession &session, GlobalOptions options, QString file)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return failure("backup", opened.error());
    device::DeviceService &service = session.service();
    // A named file bypasses the store: it gets no unit or action name and nothing is pruned. An
    // empty name means the backup folder.
    if (!file.isEmpty()) {
        const auto saved = model::savePresetFile(
            device::QtFileAccess::localPath(file), service.singTree(), service.danceTree());
        if (!saved)
            co_return failure("backup", saved.error());
        std::cout << core::localBytesOfText(file) << '\n';
        co_return kExitOk;
    }
    const auto backups = store();
    if (!backups)
        co_return failure("backup", backups.error());
    const auto saved
        = backups->save(unitOf(options), "backup", service.singTree(), service.danceTree());
    if (!saved)
        co_return failure("backup", saved.error());
    std::cout << saved->string() << '\n';
    // The backup is there; a backup that cannot be pruned only says so.
    if (const auto pruned = backups->prune(); !pruned)
        std::cerr << "mz350ctl backup: " << core::localBytesOfText(pruned.error()) << '\n';
    co_return kExitOk;
}

int runBackup(const GlobalOptions &options, const QStringList &args)
{
    if (args.size() > 1) {
        std::cerr << "mz350ctl backup: usage: mz350ctl backup [FILE]\n";
        return kExitUsage;
    }
    // value(0) gives an empty string when there is no argument, which backUp takes as the backup
    // folder.
    const QString file = args.value(0);
    const DeviceSession::Work work
        = [options, file](DeviceSession &session) { return backUp(session, options, file); };
    return DeviceSession::run(options, work);
}

int runBackups(const GlobalOptions &, const QStringList &args)
{
    if (!args.isEmpty()) {
        std::cerr << "mz350ctl backups: usage: mz350ctl backups\n";
        return kExitUsage;
    }
    const auto backups = store();
    if (!backups)
        return failure("backups", backups.error());
    const auto listed = backups->list();
    if (!listed)
        return failure("backups", listed.error());
    for (const model::BackupEntry &entry : *listed) {
        using namespace std::chrono;
        // Splits the time at UTC midnight: 90061 seconds after the epoch floors to day 1, and the
        // 3661 seconds left over print as 01:01:01. A fraction of a second is not printed.
        const sys_days day = floor<days>(entry.name.time);
        const year_month_day date(day);
        const hh_mm_ss time(entry.name.time - day);
        // A four-digit year makes 19 characters and a terminator, well within the 32, and snprintf
        // cuts whatever would not fit. The casts below match the arguments to the %d, %u and %ld
        // conversions.
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u %02ld:%02ld:%02ld", int(date.year()),
            unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
            long(time.minutes().count()), long(time.seconds().count()));
        std::cout << stamp << '\t' << entry.name.unit << '\t' << entry.name.action << '\t'
                  << entry.path.string() << '\n';
    }
    return kExitOk;
}

} // namespace

model::Result<std::filesystem::path> backupFolderOfEnvironment()
{
    // The window's backups and the tool's share one folder.
    const auto folder = device::AutomaticBackups::folderOfEnvironment();
    if (!folder)
        return model::Error { "no folder for backups: neither XDG_DATA_HOME nor HOME is set" };
    return *folder;
}

model::Result<void> backUpBefore(const GlobalOptions &options, std::string_view action,
    const model::ParameterTree &sing, const model::ParameterTree &dance)
{
    // Ok tells the caller that it may go on, not that a backup exists.
    if (options.noBackup)
        return model::Result<void>::ok();
    const auto backups = store();
    if (!backups)
        return model::Result<void>::fail(QStringLiteral("no backup: ") + backups.error());
    const auto saved = backups->save(unitOf(options), action, sing, dance);
    if (!saved)
        return model::Result<void>::fail(QStringLiteral("no backup: ") + saved.error()
            + QStringLiteral(" (nothing was sent; --no-backup goes on without one)"));
    // Goes to standard error so that standard output is left to the result of the calling command.
    std::cerr << "mz350ctl: backup " << saved->string() << '\n';
    if (const auto pruned = backups->prune(); !pruned)
        std::cerr << "mz350ctl: " << core::localBytesOfText(pruned.error()) << '\n';
    return model::Result<void>::ok();
}

void addBackupSubcommands(SubcommandList &list)
{
    list.push_back({ QStringLiteral("backup"), QStringLiteral("backup [FILE]"),
        QStringLiteral("Save the processor's sing and dance sets as a backup (default: the "
                       "backup folder) and print its path"),
        runBackup });
    list.push_back({ QStringLiteral("backups"), QStringLiteral("backups"),
        QStringLiteral("List the backups: time (UTC), unit, action, path"), runBackups });
}

} // namespace cli
