// mz350-sim: a simulated MZ350 processor answering over UDP.
#include "sim/modeldefaults.h"
#include "sim/simprocessor.h"
#include "sim/udpsimserver.h"

using sim::ProcessorState;
using sim::SimKnobs;
using sim::SimProcessor;

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shared by the handler and the event loop: the handler writes to the second end and a notifier
// watches the first. It sits at file scope because a signal handler receives nothing but the
// signal number.
int g_signalPipe[2] = { -1, -1 };

// Runs in signal context, where most Qt and C library calls are off limits; write() is
// async-signal-safe. The byte's value carries no meaning, since its arrival alone wakes the
// notifier.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop through a socket pair, the only safe way out of a
// signal handler.
void quitOnSignals(QCoreApplication &application)
{
    // Without the socket pair no handlers are installed, so both signals keep their default action
    // and end the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // The pair and the notifier must exist before the handlers are installed below, otherwise an
    // early signal would write to descriptor -1 and be lost. The application owns the notifier.
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(
        notifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Hands the status back so that a caller can print and leave main in one statement. Status 1
// stands for failures at run time, 2 for a bad command line.
int fail(const QString &text, int status = 1)
{
    std::fprintf(stderr, "mz350-sim: %s\n", qPrintable(text));
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mz350-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.0.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated MZ350 processor over UDP."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption udp(QStringLiteral("udp"), QStringLiteral("Serve on this address."),
        QStringLiteral("ADDR:PORT"));
    const QCommandLineOption stateFile(QStringLiteral("state"),
        QStringLiteral("Load the processor's state from FILE and "
                       "save it there after every change."),
        QStringLiteral("FILE"));
    const QCommandLineOption discovery(
        QStringLiteral("discovery"), QStringLiteral("Answer the multicast discovery probe."));
    const QCommandLineOption latency(QStringLiteral("latency"),
        QStringLiteral("Delay every reply by MS milliseconds."), QStringLiteral("MS"),
        QStringLiteral("0"));
    const QCommandLineOption dropEvery(QStringLiteral("drop-every"),
        QStringLiteral("Leave every Nth request unanswered."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption lateEvery(QStringLiteral("late-every"),
        QStringLiteral("Send every Nth reply late, after the listener's time-out."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption lateMs(QStringLiteral("late-ms"),
        QStringLiteral("How late those replies come, in milliseconds."), QStringLiteral("MS"),
        QStringLiteral("1000"));
    const QCommandLineOption dropPercent(QStringLiteral("drop-percent"),
        QStringLiteral("Lose P percent of the replies at random."), QStringLiteral("P"),
        QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"),
        QStringLiteral("Seed of the random losses."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption padReports(QStringLiteral("pad-reports"),
        QStringLiteral("Send every reply report zero-padded to 64 bytes, as a USB device does."));
    const QCommandLineOption unstored(QStringLiteral("unstored-field"),
        QStringLiteral("Acknowledge writes of the field at BLOCK:INDEX but never store them."),
        QStringLiteral("BLOCK:INDEX"));
    parser.addOptions({ udp, stateFile, discovery, latency, dropEvery, padReports, unstored });
    const QCommandLineOption exitAfter(QStringLiteral("exit-after"),
        QStringLiteral("Exit, unanswered, on the Nth request (switched off in mid-job)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({ lateEvery, lateMs, dropPercent, seed, exitAfter });
    // Ends the process itself for --help, --version and unknown options, so the code below sees
    // only a command line that parsed.
    parser.process(application);

    // Splitting at the last colon keeps the colons of an IPv6 address: "::1:45000" gives address
    // "::1" and port 45000. With no colon, or one at the very start, portOk stays false and the
    // endpoint is refused.
    const QString endpoint = parser.value(udp);
    const qsizetype colon = endpoint.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon > 0 ? endpoint.mid(colon + 1).toUInt(&portOk) : 0;
    const QHostAddress address(endpoint.left(colon));
    // The range check has to come before the cast to quint16 further down, where 65536 would wrap
    // to 0. Port 0 itself passes and lets the system pick a free port.
    if (endpoint.isEmpty() || !portOk || port > 65535 || address.isNull())
        return fail(QStringLiteral("--udp ADDR:PORT is required (e.g. --udp 127.0.0.1:45000)"), 2);
    // Each conversion overwrites ok, so numbersOk gathers the results and a single message covers
    // every numeric option. A new numeric option needs its own line here, directly after its
    // conversion.
    bool numbersOk = true;
    bool ok = false;
    SimKnobs knobs;
    knobs.latencyMs = parser.value(latency).toInt(&ok);
    numbersOk = numbersOk && ok && knobs.latencyMs >= 0;
    knobs.dropEvery = parser.value(dropEvery).toInt(&ok);
    numbersOk = numbersOk && ok && knobs.dropEvery >= 0;
    knobs.lateEvery = parser.value(lateEvery).toInt(&ok);
    numbersOk = numbersOk && ok && knobs.lateEvery >= 0;
    knobs.lateMs = parser.value(lateMs).toInt(&ok);
    numbersOk = numbersOk && ok && knobs.lateMs >= 0;
    knobs.dropPercent = parser.value(dropPercent).toInt(&ok);
    numbersOk = numbersOk && ok && knobs.dropPercent >= 0 && knobs.dropPercent <= 100;
    // toUInt refuses a negative number by itself, so the seed needs no range check.
    knobs.seed = parser.value(seed).toUInt(&ok);
    numbersOk = numbersOk && ok;
    const int exitAfterRequests = parser.value(exitAfter).toInt(&ok);
    numbersOk = numbersOk && ok && exitAfterRequests >= 0;
    if (!numbersOk)
        return fail(QStringLiteral("--latency, --drop-every, --late-every, --late-ms, "
                                   "--drop-percent (0 … 100), --seed and --exit-after take "
                                   "whole numbers from 0"),
            2);
    // "3:12" sets block 3 and index 12. With "3" or "3:4:5" neither part is converted, so both
    // flags stay false and the value is refused, as is "3:x". Without the option the knobs keep
    // their defaults.
    if (parser.isSet(unstored)) {
        const QStringList parts = parser.value(unstored).split(QLatin1Char(':'));
        bool blockOk = false;
        bool indexOk = false;
        knobs.unstoredBlock = parts.size() == 2 ? parts[0].toInt(&blockOk) : -1;
        knobs.unstoredIndex = parts.size() == 2 ? parts[1].toInt(&indexOk) : -1;
        if (!blockOk || !indexOk || knobs.unstoredBlock < 0 || knobs.unstoredIndex < 0)
            return fail(QStringLiteral("--unstored-field takes BLOCK:INDEX"), 2);
    }

    // The defaults come first and a state file is loaded over them. A path that doesn't exist yet
    // is no error: the run starts from the defaults and the first save below creates the file.
    sim::ProcessorState state = sim::defaultProcessorState();
    const QString statePath = parser.value(stateFile);
    if (!statePath.isEmpty() && QFile::exists(statePath)) {
        QFile file(statePath);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + statePath + QStringLiteral(": ")
                + file.errorString());
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        // Refuses text that isn't JSON as well as valid JSON whose top level is an array.
        if (!document.isObject())
            return fail(statePath + QStringLiteral(": not a state file (")
                + parseError.errorString() + QStringLiteral(")"));
        if (const auto error = state.loadJson(document.object()))
            return fail(*error);
    }

    auto processor = std::make_shared<SimProcessor>(state, sim::modelFieldMap());
    processor->setKnobs(knobs);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the previous state file whole. The path is captured by value because the
    // processor keeps the handler. A failure is only reported, and the simulator goes on serving.
    const auto save = [statePath](const ProcessorState &changed) {
        QSaveFile file(statePath);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(changed.toJson()).toJson(QJsonDocument::Compact)) < 0
            || !file.commit()) {
            std::fprintf(stderr, "mz350-sim: cannot save %s: %s\n", qPrintable(statePath),
                qPrintable(file.errorString()));
        }
    };
    if (!statePath.isEmpty()) {
        processor->setStateChangedHandler(save);
        // Saving once at the start creates a missing file and shows an unwritable path right away
        // instead of at the first change.
        save(state);
    }

    sim::UdpSimServer server(processor);
    if (parser.isSet(padReports))
        server.setPaddedReportSize(sim::UdpSimServer::kHidReportSize);
    // Status 3 sets this exit apart from a normal end (0), a failure (1) and a bad command line
    // (2). The callback runs inside the event loop, so exec() returns and the closing statistics
    // are still printed.
    if (exitAfterRequests > 0) {
        server.setRequestLimit(exitAfterRequests, [exitAfterRequests] {
            std::fprintf(stderr, "mz350-sim: switched off at request %d\n", exitAfterRequests);
            QCoreApplication::exit(3);
        });
    }
    // Has to come before enableDiscovery(), which reads the bound address to choose its interfaces
    // and answers probes from this socket.
    if (const auto error = server.listen(address, quint16(port)))
        return fail(QStringLiteral("cannot listen on ") + endpoint + QStringLiteral(": ") + *error);
    if (parser.isSet(discovery)) {
        if (const auto error = server.enableDiscovery())
            return fail(QStringLiteral("discovery: ") + *error);
    }
    // Installed only after every step that can fail, so a signal during start-up still ends the
    // process in the default way.
    quitOnSignals(application);
    // Prints the port the socket really has, which differs from the requested one when that was 0.
    std::fprintf(stderr, "mz350-sim: serving on %s:%u\n", qPrintable(address.toString()),
        unsigned(server.port()));
    // Returns 0 after SIGINT or SIGTERM and 3 when the request limit was reached.
    const int status = QCoreApplication::exec();
    std::fprintf(stderr, "mz350-sim: %d replies sent, %d of them late, %d lost\n",
        processor->framesAnswered(), processor->repliesSentLate(), processor->repliesLost());
    return status;
}
