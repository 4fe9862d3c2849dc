/*
 * Compares parameter sets and writes the differences back to the processor. Both commands bring
 * their inputs into Trees, owned copies of the sing and dance families, and hand these to
 * compareSets(). Diff takes sides from the live processor, a stored mode or a file, and opens a
 * session only when a side needs one. Restore reads its file first, lists what differs from the
 * processor, and unless it is a dry run saves a backup, then sends one edit for each differing
 * field. Reading a stored mode overwrites the service's trees, so anything needed from them must
 * be copied out first.
 */
#include "cli/applysubcommand.h"
#include "cli/backupfolder.h"
#include "cli/devicesession.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/session/fieldapply.h"
#include "device/session/modeoperations.h"
#include "device/session/qtfileaccess.h"
#include "model/backups/backupstore.h"
#include "model/compare/dumpfile.h"
#include "model/compare/setcompare.h"
#include "model/params/fieldcopy.h"
#include "model/params/treejson.h"
#include "model/presets/filestore.h"
#include "model/presets/presetfile.h"
#include "ui/text/languagetable.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace cli {

namespace {

using model::Json;

// A dump is a few hundred KiB at most.
constexpr std::uintmax_t kMaxDumpFile = std::uintmax_t { 4 } * 1024 * 1024;

// One side of a diff as given on the command line.
struct Side
{
    // Mode uses the number in mode and File the name in file; Device uses neither.
    enum class Kind { Device, Mode, File };
    Kind kind = Kind::File;
    int mode = 0;
    QString file;
};

// Both families of one side, owned.
struct Trees
{
    model::ParameterTree sing = model::createParameterTree();
    model::ParameterTree dance = model::createParameterTree();

    // The set holds raw pointers into this object, so it must not outlive it.
    [[nodiscard]] model::ParameterSet set() const { return { &sing, &dance, nullptr }; }
};

// The word "device" and the prefix "mode:" are taken before file names, so a file called device
// has to be written with a folder, as in ./device. "mode:7" gives mode 7, while "mode:22" and
// "mode:x" are refused and not tried as files.
std::optional<Side> sideOf(const QString &word)
{
    if (word == QLatin1String("device"))
        return Side { Side::Kind::Device, 0, {} };
    if (word.startsWith(QLatin1String("mode:"))) {
        bool ok = false;
        const int mode = word.mid(5).toInt(&ok);
        if (!ok || mode < 0 || mode > 21)
            return std::nullopt;
        return Side { Side::Kind::Mode, mode, {} };
    }
    if (word.isEmpty())
        return std::nullopt;
    return Side { Side::Kind::File, 0, word };
}

// Fresh trees holding the values of the given ones (copying a tree would share its fields,
// which the next read of the processor changes).
std::unique_ptr<Trees> copyOf(const model::ParameterTree &sing, const model::ParameterTree &dance)
{
    auto out = std::make_unique<Trees>();
    model::copyFields(out->sing.root(), sing.root());
    model::copyFields(out->dance.root(), dance.root());
    return out;
}

// The file a word names: itself, or a backup's bare name ("20270105-001129-simulator-backup.sp")
// that names no file here, in the backup folder.
std::filesystem::path pathOf(const QString &name)
{
    std::filesystem::path path = device::QtFileAccess::localPath(name);
    std::error_code error;
    // Three things keep the name as given: it carries a folder, it exists here, or it does not
    // look like a backup's name. A local file therefore wins over a backup of the same name. The
    // error_code form of exists() reports trouble as false and does not throw.
    if (path.has_parent_path() || std::filesystem::exists(path, error)
        || !model::parseBackupFileName(path.filename().string()))
        return path;
    const auto folder = backupFolderOfEnvironment();
    // With no backup folder known, the bare name is returned, and the read that follows reports
    // it.
    return folder ? *folder / path : path;
}

// A preset file by its name's ending, else a dump (what `dump` and `preset show` print).
model::Result<std::unique_ptr<Trees>> readFile(const QString &name)
{
    using Out = model::Result<std::unique_ptr<Trees>>;
    const std::filesystem::path path = pathOf(name);
    const auto prefixed
        = [&](const QString &error) { return Out::fail(name + QStringLiteral(": ") + error); };
    // The ending is compared with its case: "show.sp" is opened as a preset, "show.SP" is read as
    // a dump.
    if (name.endsWith(QLatin1String(".sp"))) {
        auto trees = model::openPresetFile(path);
        // An error that already names the file is passed on as it is, so the name is not printed
        // twice. The dump branch below does the same for its read.
        if (!trees)
            return trees.error().contains(name) ? Out::fail(trees.error())
                                                : prefixed(trees.error());
        return Out::ok(copyOf(trees->sing, trees->dance));
    }
    // The limit is 4 * 1024 * 1024 = 4194304 bytes; it is handed to the reader so that a wrongly
    // named huge file is not taken in whole.
    const auto bytes = model::readWholeFile(path, kMaxDumpFile);
    if (!bytes)
        return bytes.error().contains(name) ? Out::fail(bytes.error()) : prefixed(bytes.error());
    auto out = std::make_unique<Trees>();
    if (auto filled = model::readDump(*bytes, out->sing, out->dance); !filled)
        return prefixed(filled.error());
    return Out::ok(std::move(out));
}

// The English words of the captions.
std::string englishText(std::string_view key)
{
    // A string_view need not end in a zero byte, so its length is passed along. A key with no
    // English text is returned itself.
    const QString wanted = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    const QString found = ui::text::LanguageTable::of(ui::text::Language::En).find(wanted);
    return found.isEmpty() ? std::string(key) : found.toStdString();
}

// Trouble ends with the usage status, because kExitFailure already means that the two sides
// differ. A script can so tell equal, different and could not compare apart.
int failure(const QString &error)
{
    std::cerr << "mz350ctl diff: " << core::localBytesOfText(readableError(error)) << '\n';
    return kExitUsage;
}

void print(const model::SetComparison &comparison, bool json)
{
    if (json) {
        // With no differences this prints an empty array, where the text form prints nothing. The
        // a and b values keep their JSON form here.
        Json rows = Json::array();
        for (const model::FieldDifference &difference : comparison.differences)
            rows.push_back({ { "path", difference.dumpPath() }, { "a", difference.a },
                { "b", difference.b } });
        std::cout << rows.dump() << '\n';
    } else {
        for (const model::FieldDifference &difference : comparison.differences)
            std::cout << difference.dumpPath() << '\t'
                      << model::differenceText(difference, englishText) << '\n';
    }
}

// Sets the exit status of a diff: kExitOk when both sides are equal, kExitFailure when they
// differ.
int report(const Trees &a, const Trees &b, bool json)
{
    const model::SetComparison comparison = model::compareSets(a.set(), b.set());
    print(comparison, json);
    return comparison.equal() ? kExitOk : kExitFailure;
}

QCoro::Task<int> diffOnDevice(DeviceSession &session, Side left, Side right, bool json)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return failure(opened.error());
    device::DeviceService &service = session.service();
    // What the processor holds now goes first: reading a stored mode replaces the trees.
    std::unique_ptr<Trees> sides[2];
    const Side *given[2] = { &left, &right };
    // A copy is taken even when neither side is the device, which costs little and keeps the two
    // loops simple.
    const std::unique_ptr<Trees> live = copyOf(service.singTree(), service.danceTree());
    for (int i = 0; i < 2; ++i) {
        // Each device side gets its own copy, so "diff device device" works and finds nothing
        // different.
        if (given[i]->kind == Side::Kind::Device)
            sides[i] = copyOf(live->sing, live->dance);
    }
    for (int i = 0; i < 2; ++i) {
        if (given[i]->kind == Side::Kind::Mode) {
            const auto loaded = co_await service.loadMode(given[i]->mode);
            if (!loaded)
                co_return failure(QStringLiteral("mode %1: ").arg(given[i]->mode) + loaded.error());
            // Copied at once, because loading the other side's mode would overwrite these trees.
            // For "mode:3 mode:5", sides[0] is complete before mode 5 is asked for.
            sides[i] = copyOf(service.singTree(), service.danceTree());
        } else if (given[i]->kind == Side::Kind::File) {
            auto read = readFile(given[i]->file);
            if (!read)
                co_return failure(read.error());
            sides[i] = std::move(read.value());
        }
    }
    // The first loop fills device sides and the second fills mode and file sides, so both pointers
    // are set here.
    co_return report(*sides[0], *sides[1], json);
}

int runDiff(const GlobalOptions &options, const QStringList &args)
{
    QStringList words = args;
    // The flag may stand anywhere among the words; removeAll() returns how many it took out, and
    // the remaining words must be exactly two.
    const bool json = words.removeAll(QStringLiteral("--json")) > 0;
    const auto left = words.size() == 2 ? sideOf(words[0]) : std::nullopt;
    const auto right = words.size() == 2 ? sideOf(words[1]) : std::nullopt;
    if (!left || !right) {
        std::cerr
            << "mz350ctl diff: usage: mz350ctl diff A B [--json] "
               "(each device, mode:N (0-21), a .sp preset file, a dump file or a backup's name)\n";
        return kExitUsage;
    }
    // Two files are compared without opening a session, so this works with no processor connected.
    if (left->kind == Side::Kind::File && right->kind == Side::Kind::File) {
        auto a = readFile(left->file);
        if (!a)
            return failure(a.error());
        auto b = readFile(right->file);
        if (!b)
            return failure(b.error());
        return report(*a.value(), *b.value(), json);
    }
    const DeviceSession::Work work = [left = *left, right = *right, json](DeviceSession &session) {
        return diffOnDevice(session, left, right, json);
    };
    return DeviceSession::run(options, work);
}

// Also used to print one line per failed field, where the returned status is ignored.
int restoreFailure(const QString &error)
{
    std::cerr << "mz350ctl restore: " << core::localBytesOfText(readableError(error)) << '\n';
    return kExitFailure;
}

// The shared pointer is taken by value, which keeps the file's trees alive across each suspension.
// Restore touches the processor in this order: open, compare, back up, write.
QCoro::Task<int> restoreOnDevice(
    DeviceSession &session, GlobalOptions options, std::shared_ptr<Trees> wanted, bool dryRun)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return restoreFailure(opened.error());
    device::DeviceService &service = session.service();
    // The processor is side a and the file side b, so the list reads as what is there now against
    // what would be written.
    const model::SetComparison comparison
        = model::compareSets({ &service.singTree(), &service.danceTree(), nullptr }, wanted->set());
    print(comparison, false);
    // Both cases end well and before the backup: with equal sets there is nothing to write, and a
    // dry run succeeds even when differences were listed.
    if (comparison.equal() || dryRun) {
        if (dryRun)
            std::cerr << "mz350ctl restore: dry run: nothing was sent\n";
        co_return kExitOk;
    }
    if (const auto saved
        = backUpBefore(options, "restore", service.singTree(), service.danceTree());
        !saved)
        co_return restoreFailure(saved.error());
    // Both families are written, not just the active one. Each target pairs a tree with that
    // family's own mode number, worked out from the current mode, and singMode() being 0 marks
    // sing as the active family.
    const int mode = service.currentMode();
    const bool singActive = service.singMode() == 0;
    device::FieldApplyTargets targets;
    targets.sing = { &service.singTree(), device::ModeOperations::singModeNumOf(mode) };
    targets.dance = { &service.danceTree(), device::ModeOperations::danceModeNumOf(mode) };
    targets.active = singActive ? model::Family::Sing : model::Family::Dance;
    // Each differing field once, as the file holds it.
    std::vector<device::FieldEdit> edits;
    // Fields that cannot be restored are gathered here and the rest still go ahead; any entry
    // makes the final status a failure.
    std::vector<std::pair<std::string, QString>> failures;
    for (const model::FieldDifference &difference : comparison.differences) {
        if (difference.family == model::Family::Speaker)
            continue;
        const bool singFamily = difference.family == model::Family::Sing;
        const model::ParameterTree &tree = singFamily ? service.singTree() : service.danceTree();
        const model::ParameterTree &source = singFamily ? wanted->sing : wanted->dance;
        const char *prefix = singFamily ? "sing." : "dance.";
        // A difference may lie deeper than what can be written, so its path is first turned into
        // that of the field holding it.
        const auto field = fieldPathOf(tree, difference.path);
        if (!field) {
            failures.emplace_back(prefix + difference.path, QStringLiteral("no such parameter"));
            continue;
        }
        // Several differences can lead to the same field, and one edit carries the whole field.
        // The family is compared too, since the same path exists in both sing and dance and needs
        // an edit in each.
        if (std::any_of(edits.begin(), edits.end(), [&](const device::FieldEdit &edit) {
                return edit.family == difference.family && edit.path == *field;
            }))
            continue;
        const model::ParamNode *value = source.root().find(*field);
        if (!value) {
            failures.emplace_back(prefix + *field, QStringLiteral("not in the file"));
            continue;
        }
        // The edit takes the file's whole node, so members that did not differ are sent along with
        // the same values.
        edits.push_back({ difference.family, *field, model::toJson(*value) });
    }
    const device::FieldApplyOutcome applied
        = co_await device::applyFieldEdits(&session.engine(), targets, std::move(edits));
    for (const device::FieldFailure &failure : applied.failures)
        failures.emplace_back(
            std::string(model::familyName(failure.family)) + '.' + failure.path, failure.reason);
    for (const auto &[path, reason] : failures)
        restoreFailure(QString::fromStdString(path) + QStringLiteral(": ") + reason);
    co_return failures.empty() ? kExitOk : kExitFailure;
}

int runRestore(const GlobalOptions &options, const QStringList &args)
{
    QStringList words = args;
    const bool dryRun = words.removeAll(QStringLiteral("--dry-run")) > 0;
    if (words.size() != 1 || words[0].isEmpty()) {
        std::cerr << "mz350ctl restore: usage: mz350ctl restore FILE [--dry-run] (a .sp preset "
                     "file, a dump file or a backup's name)\n";
        return kExitUsage;
    }
    // Read before the session starts, so a missing or broken file is reported without reaching for
    // the processor.
    auto read = readFile(words[0]);
    if (!read)
        return restoreFailure(read.error());
    // Work is a std::function, which needs a closure that can be copied. A unique_ptr capture
    // could not be, hence the shared one.
    std::shared_ptr<Trees> wanted = std::move(read.value());
    const DeviceSession::Work work = [options, wanted, dryRun](DeviceSession &session) {
        return restoreOnDevice(session, options, wanted, dryRun);
    };
    return DeviceSession::run(options, work);
}

} // namespace

void addDiffSubcommands(SubcommandList &list)
{
    list.push_back({ QStringLiteral("diff"), QStringLiteral("diff A B [--json]"),
        QStringLiteral("List the fields that differ between two parameter sets (device, mode:N, "
                       "a preset file, a dump or a backup's name)"),
        runDiff });
    list.push_back({ QStringLiteral("restore"), QStringLiteral("restore FILE [--dry-run]"),
        QStringLiteral("List what differs from a preset file, dump or backup, back the processor "
                       "up, write those fields and read them back (--dry-run: only list)"),
        runRestore });
}

} // namespace cli
