#include "cli/applysubcommand.h"
#include "cli/backupfolder.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/connection/netendpoint.h"
#include "device/fleet/fleetbatch.h"
#include "device/fleet/fleetdirectory.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/withsimulatorbackend.h"

#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <iostream>
#include <optional>

namespace cli {

namespace {

constexpr int kMaxJobs = 64;

int usage(const QString &text)
{
    std::cerr << "mz350ctl fleet: " << core::localBytesOfText(text) << '\n';
    return kExitUsage;
}

int failure(const QString &text)
{
    std::cerr << "mz350ctl fleet: " << core::localBytesOfText(readableError(text)) << '\n';
    return kExitFailure;
}

const QString kUsage = QStringLiteral(
    "usage: mz350ctl fleet list|backup|apply FILE|preset-load FILE|copy-mode|run-mode N "
    "[--jobs N] [--discover] [--net ADDR:PORT]... [--csv FILE]");

// The words after the verb and its argument.
struct FleetWords
{
    QString verb;
    QString argument; // FILE or N
    int jobs = device::FleetBatch::kDefaultJobs;
    device::FleetSearch search;
    QString csv;
};

core::Result<FleetWords> parseWords(const GlobalOptions &options, QStringList args)
{
    using Parsed = core::Result<FleetWords>;
    FleetWords words;
    if (args.isEmpty())
        return Parsed::fail(kUsage);
    words.verb = args.takeFirst();
    const bool takesArgument = words.verb == QLatin1String("apply")
        || words.verb == QLatin1String("preset-load") || words.verb == QLatin1String("run-mode");
    const bool known = takesArgument || words.verb == QLatin1String("list")
        || words.verb == QLatin1String("backup") || words.verb == QLatin1String("copy-mode");
    if (!known)
        return Parsed::fail(kUsage);
    if (takesArgument) {
        if (args.isEmpty() || args.front().startsWith(QLatin1String("--")))
            return Parsed::fail(kUsage);
        words.argument = args.takeFirst();
    }
    if (words.verb == QLatin1String("run-mode")) {
        bool ok = false;
        const int mode = words.argument.toInt(&ok);
        if (!ok || mode < 0 || mode > 21)
            return Parsed::fail(QStringLiteral("run-mode N: N is a mode from 0 to 21"));
    }
    // The global link options add to the fleet: --net one address, --discover the discovery,
    // --simulator the built-in processor.
    if (!options.netEndpoint.isEmpty())
        words.search.addresses << options.netEndpoint;
    words.search.discover = options.discover;
    words.search.simulator = options.simulator;
    while (!args.isEmpty()) {
        const QString word = args.takeFirst();
        if (word == QLatin1String("--discover")) {
            words.search.discover = true;
        } else if (word == QLatin1String("--net") || word == QLatin1String("--jobs")
            || word == QLatin1String("--csv")) {
            if (args.isEmpty())
                return Parsed::fail(word + QStringLiteral(" needs a value"));
            const QString value = args.takeFirst();
            if (word == QLatin1String("--net")) {
                if (!device::NetEndpoint::parse(value))
                    return Parsed::fail(
                        QStringLiteral("--net needs ADDR:PORT with a port from 1 to 65535, not ")
                        + value);
                words.search.addresses << value;
            } else if (word == QLatin1String("--jobs")) {
                bool ok = false;
                words.jobs = value.toInt(&ok);
                if (!ok || words.jobs < 1 || words.jobs > kMaxJobs)
                    return Parsed::fail(
                        QStringLiteral("--jobs takes a number from 1 to %1").arg(kMaxJobs));
            } else {
                words.csv = value;
            }
        } else {
            return Parsed::fail(
                QStringLiteral("unknown word ") + word + QStringLiteral("; ") + kUsage);
        }
    }
    return Parsed::ok(std::move(words));
}

void printLine(const model::Json &line)
{
    std::cout << line.dump() << '\n' << std::flush;
}

device::FleetSessionOptions sessionOptions()
{
    device::FleetSessionOptions options;
    // The built-in processor plugs into its bridge's USB seam; every other unit is reached
    // through the program's own host commands.
    options.bridge = [](const device::FleetAddress &address) {
        host::HostEnvironment environment;
        environment.console = [](const QString &) {};
        if (address.kind == device::FleetAddress::Kind::BuiltInSimulator)
            environment.usbBackend
                = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone).backend;
        return std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
    };
    if (const auto folder = backupFolderOfEnvironment())
        options.backupFolder = *folder;
    options.clock = [] { return std::chrono::system_clock::now(); };
    return options;
}

QCoro::Task<int> listUnits(FleetWords words)
{
    device::FleetDirectory directory(sessionOptions(), words.search);
    directory.setJobs(words.jobs);
    QObject::connect(&directory, &device::FleetDirectory::unitSeen,
        [](const device::FleetUnit &unit) { printLine(unit.toJson()); });
    const std::vector<device::FleetUnit> units = co_await directory.refresh();
    if (units.empty())
        co_return failure(QStringLiteral("no processor found"));
    const auto reached = std::count_if(
        units.begin(), units.end(), [](const device::FleetUnit &unit) { return unit.reached; });
    printLine({ { "summary",
        { { "units", units.size() }, { "reached", reached },
            { "unreached", qsizetype(units.size()) - reached } } } });
    co_return reached == qsizetype(units.size()) ? kExitOk : kExitFailure;
}

std::optional<device::FleetJob> jobOf(const FleetWords &words, QString *error)
{
    if (words.verb == QLatin1String("backup"))
        return device::FleetJob::backup();
    if (words.verb == QLatin1String("copy-mode"))
        return device::FleetJob::copyMode();
    if (words.verb == QLatin1String("run-mode"))
        return device::FleetJob::runMode(words.argument.toInt());
    if (words.verb == QLatin1String("preset-load")) {
        if (!QFile::exists(words.argument)) {
            *error = words.argument + QStringLiteral(": no such file");
            return std::nullopt;
        }
        return device::FleetJob::presetLoad(words.argument);
    }
    const auto document = readApplyDocument(words.argument);
    if (!document) {
        *error = document.error();
        return std::nullopt;
    }
    return device::FleetJob::apply(document.value());
}

#ifdef Q_OS_LINUX
// The write end of the pipe through which a cancelling signal reaches the event loop: a signal
// handler may touch nothing but such a descriptor. Set only while a batch runs.
volatile std::sig_atomic_t cancelPipeWrite = -1;

extern "C" void writeCancelByte(int /*signal*/)
{
    const int descriptor = cancelPipeWrite;
    if (descriptor < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
}
#endif

// While a batch runs, SIGINT and SIGTERM cancel it: the processors under way finish, no other
// starts. A handler, not a blocked signal, takes them: the process has threads of its own (the
// hosts', Qt's D-Bus) that do not block them, and any of them may be the one the signal is
// delivered to. The handler writes a byte to a pipe the event loop reads; after the first the
// signals' earlier actions are put back, so a second one ends the tool at once. Linux only.
class CancelOnSignals
{
public:
    explicit CancelOnSignals(device::FleetBatch &batch)
    {
#ifdef Q_OS_LINUX
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        cancelPipeWrite = m_pipe[1];
        struct sigaction action
        {
        };
        action.sa_handler = writeCancelByte;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        m_installed = ::sigaction(SIGINT, &action, &m_beforeInt) == 0
            && ::sigaction(SIGTERM, &action, &m_beforeTerm) == 0;
        m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &batch, [this, &batch] {
            char byte = 0;
            while (::read(m_pipe[0], &byte, 1) == 1) { }
            m_notifier->setEnabled(false);
            std::cerr << "mz350ctl fleet: cancelled: the processors under way finish, no other "
                         "starts\n";
            batch.cancel();
            restore();
        });
#else
        Q_UNUSED(batch);
#endif
    }
    ~CancelOnSignals()
    {
#ifdef Q_OS_LINUX
        restore();
        m_notifier.reset();
        cancelPipeWrite = -1;
        for (const int descriptor : m_pipe) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
#endif
    }
    CancelOnSignals(const CancelOnSignals &) = delete;
    CancelOnSignals &operator=(const CancelOnSignals &) = delete;

private:
#ifdef Q_OS_LINUX
    void restore()
    {
        if (!m_installed)
            return;
        ::sigaction(SIGINT, &m_beforeInt, nullptr);
        ::sigaction(SIGTERM, &m_beforeTerm, nullptr);
        m_installed = false;
    }

    int m_pipe[2] = { -1, -1 };
    struct sigaction m_beforeInt
    {
    };
    struct sigaction m_beforeTerm
    {
    };
    bool m_installed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
#endif
};

QCoro::Task<int> runJob(FleetWords words, device::FleetJob job)
{
    device::FleetDirectory directory(sessionOptions(), words.search);
    const std::vector<device::FleetAddress> addresses = co_await directory.find();
    if (addresses.empty())
        co_return failure(QStringLiteral("no processor found"));
    std::vector<device::FleetUnit> units;
    units.reserve(addresses.size());
    for (const device::FleetAddress &address : addresses)
        units.push_back(device::FleetUnit::at(address));
    device::FleetBatch batch(
        units, device::FleetBatch::workOf(std::move(job), sessionOptions()), words.jobs);
    // Blocked before the first unit's host thread starts, so every thread inherits the mask.
    const CancelOnSignals cancelOnSignals(batch);
    QObject::connect(&batch, &device::FleetBatch::unitFinished,
        [](int, const device::FleetResult &result) { printLine(result.toJson()); });
    const std::vector<device::FleetResult> results = co_await batch.run();
    const auto succeeded = std::count_if(results.begin(), results.end(),
        [](const device::FleetResult &result) { return result.ok; });
    printLine({ { "summary",
        { { "units", results.size() }, { "ok", succeeded },
            { "failed", qsizetype(results.size()) - succeeded } } } });
    if (!words.csv.isEmpty()) {
        QSaveFile file(words.csv);
        const QByteArray csv = device::FleetBatch::toCsv(results).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
            co_return failure(words.csv + QStringLiteral(": ") + file.errorString());
    }
    co_return succeeded == qsizetype(results.size()) ? kExitOk : kExitFailure;
}

int runFleet(const GlobalOptions &options, const QStringList &args)
{
    const auto parsed = parseWords(options, args);
    if (!parsed)
        return usage(parsed.error());
    const FleetWords &words = parsed.value();
    if (options.noBackup && words.verb != QLatin1String("list"))
        return usage(QStringLiteral("a fleet job backs up every processor before its change: "
                                    "--no-backup is not taken here"));
    if (words.verb == QLatin1String("list"))
        return QCoro::waitFor(listUnits(words));
    QString error;
    std::optional<device::FleetJob> job = jobOf(words, &error);
    if (!job)
        return failure(error);
    if (const auto checked = job->check(); !checked)
        return failure(checked.error());
    return QCoro::waitFor(runJob(words, std::move(*job)));
}

} // namespace

void addFleetSubcommands(SubcommandList &list)
{
    list.push_back({ QStringLiteral("fleet"),
        QStringLiteral("fleet VERB [--jobs N] [--discover] [--net ADDR:PORT]..."),
        QStringLiteral("list, backup, apply FILE, preset-load FILE, copy-mode or run-mode N on "
                       "every processor found, N at once (default 4): a JSON line each, then a "
                       "summary"),
        runFleet });
}

} // namespace cli
