#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cli {

// Options that come before the subcommand and choose how the tool reaches a processor.
struct GlobalOptions
{
    bool simulator = false;
    QString netEndpoint; // ADDR:PORT, empty for USB
    bool discover = false;
    // --no-backup: commands that replace the processor's data save no backup of it first.
    bool noBackup = false;
};

// Exit statuses of the tool.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// One subcommand of mz350ctl: `run` gets the words after its name.
struct Subcommand
{
    QString name;
    QString usage; // e.g. "preset show FILE"
    QString summary;
    std::function<int(const GlobalOptions &, const QStringList &args)> run;
};

using SubcommandList = std::vector<Subcommand>;

// Each file of subcommands adds its own; main() collects them.
void addBridgeSubcommands(SubcommandList &list);
void addPresetSubcommands(SubcommandList &list);
void addFirmwareSubcommands(SubcommandList &list);
void addDeviceSubcommands(SubcommandList &list);
void addEqSubcommands(SubcommandList &list);
void addDiffSubcommands(SubcommandList &list);
void addBackupSubcommands(SubcommandList &list);
// `fleet`: one job over many processors at once.
void addFleetSubcommands(SubcommandList &list);
// Only in builds with the Qt layers, whose text tables the report takes its words from.
void addReportSubcommand(SubcommandList &list);

// Runs a subcommand that works on a processor (its name as registered, or "preset-save",
// "preset-load", "speaker-read" for those verbs of the file commands).
int runDeviceSubcommand(const GlobalOptions &options, const QString &name, const QStringList &args);

} // namespace cli
