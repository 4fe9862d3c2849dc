#include "device/connection/deviceconnection.h"

#include "device/commands/commandframes.h"
#include "device/engine/requestengine.h"
#include "device/io/hiddeviceio.h"
#include "device/io/netdeviceio.h"
#include "device/logging.h"
#include "device/protocol/deviceframe.h"
#include "device/protocol/reportio.h"
#include "host/bridge/hostbridge.h"
#include "host/usb/processorids.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <memory>

namespace device {

namespace {

QString probeText()
{
    return QStringLiteral("QAVMZ350");
}
QStringList expectedAnswers()
{
    return { QStringLiteral("MZ-350") };
}

// Replies a probe reads past in one attempt, and how long it waits for the next one: an answer
// to this probe queued behind an old reply comes within the unit's usual reply time.
constexpr int kMaxForeignReplies = 8;
constexpr int kReadPastTimeoutMs = 300;

// Waits for a timer that belongs to the connection. It resumes when the timer fires and also
// when the connection is destroyed with the timer, so a wait never outlives its owner: a free
// timer (QCoro::sleepFor) left pending when the connection and the event loop go first is never
// fired, and the suspended frame, its timer and everything it holds leak.
struct OwnedTimerWait
{
    QTimer *timer;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        auto resumeOnce = [waiting, done = std::make_shared<bool>(false)] {
            if (!std::exchange(*done, true))
                waiting.resume();
        };
        QObject::connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
        QObject::connect(timer, &QTimer::timeout, timer, resumeOnce);
        QObject::connect(timer, &QObject::destroyed, resumeOnce);
    }
    void await_resume() const noexcept { }
};

bool isExpectedAnswer(const QString &answer, const QStringList &expected)
{
    return std::any_of(expected.cbegin(), expected.cend(),
        [&answer](const QString &e) { return answer.contains(e); });
}

// One candidate's answer to the Identify probe, outside the request engine. Replies carry no
// command byte, so a reply still queued from an exchange whose link closed mid-way looks like
// an answer: a reply that is not an expected answer is read past, and the probe reads on. A
// probe whose answer did not come in time is sent again, up to `attempts` times in all; any
// other failure is logged and closes the candidate. Without a matching answer, the last reply
// read is returned (the caller lets such a unit go).
struct ProbeOutcome
{
    std::optional<QString> answer;
    // The answer's payload as read (the checksum byte last).
    QByteArray payload;
    // Why no answer came ("resp is null", the host's read error); empty with an answer.
    QString error;
};

QCoro::Task<ProbeOutcome> probeCandidate(std::shared_ptr<DeviceIo> io, QByteArray request,
    QStringList expected, int timeoutMs, int attempts)
{
    QString error;
    std::optional<QString> lastReply;
    QByteArray lastPayload;
    if (!co_await io->connect()) {
        error = QStringLiteral("failed to connect io");
    } else {
        bool failed = false;
        for (int attempt = 1; attempt <= attempts && !failed; ++attempt) {
            const Result<void> written = co_await writeReports(io, request);
            if (!written) {
                error = written.error();
                break;
            }
            for (int read = 0; read <= kMaxForeignReplies; ++read) {
                const int wait = read == 0 ? timeoutMs : std::min(timeoutMs, kReadPastTimeoutMs);
                const Result<QByteArray> answer = co_await readFrame(io, wait);
                if (!answer || answer.value().isEmpty()) {
                    error = answer ? QStringLiteral("resp is null") : answer.error();
                    // A unit that answered, only not as expected, is not asked again.
                    failed = read > 0 || (!answer && !io->isReadTimeout(error));
                    break;
                }
                const Result<DeviceFrame> frame = DeviceFrame::deserialize(answer.value(), false);
                if (!frame) {
                    error = frame.error();
                    failed = true;
                    break;
                }
                lastPayload = frame.value().payload().value_or(QByteArray());
                lastReply = QString::fromUtf8(lastPayload);
                if (isExpectedAnswer(*lastReply, expected))
                    co_return ProbeOutcome { lastReply, lastPayload, {} };
                qCDebug(lcDevice).noquote() << "probe read past a reply:" << *lastReply;
            }
        }
    }
    if (lastReply)
        co_return ProbeOutcome { lastReply, lastPayload, {} };
    qCWarning(lcDevice).noquote() << "probe failed:" << error;
    co_await io->disconnect();
    co_return ProbeOutcome { std::nullopt, {}, error };
}

} // namespace

DeviceConnection::DeviceConnection(host::HostBridge *bridge, RequestEngine *engine,
    AppLogger *logger, ConnectionTiming timing, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_engine(engine)
    , m_logger(logger)
    , m_timing(timing)
{
    initializeListeners();
}

DeviceConnection::~DeviceConnection() = default;

void DeviceConnection::initializeListeners()
{
    if (m_bridge)
        QObject::connect(
            m_bridge, &host::HostBridge::hostEvent, this, &DeviceConnection::onHostEvent);
}

bool DeviceConnection::connected() const
{
    return m_current && m_current->isConnected();
}

void DeviceConnection::onHostEvent(const QString &name)
{
    if (name == QLatin1String("disconnected")) {
        QCoro::connect(handleLoss(), this, [] {});
    } else if (name == QLatin1String("away_mode_on")) {
        // A repeated notice must not forget what the first one found.
        m_resumeAfterAway = m_resumeAfterAway || connected() || m_shouldReconnect;
        QCoro::connect(disconnect(), this, [] {});
    } else if (name == QLatin1String("away_mode_off")) {
        // Leaving away mode brings back the link that away mode took down.
        if (m_resumeAfterAway)
            m_shouldReconnect = true;
        m_resumeAfterAway = false;
        startReconnect();
    }
}

void DeviceConnection::startReconnect()
{
    QCoro::connect(attemptReconnect(), this, [] {});
}

QCoro::Task<Result<void>> DeviceConnection::connect(ConnectOptions options)
{
    m_shouldReconnect = options.reconnect;
    m_selectedType = options.type;
    if (options.reconnect) {
        co_await attemptReconnect();
        co_return Result<void>::ok();
    }
    co_return co_await attemptConnection();
}

QCoro::Task<> DeviceConnection::disconnect()
{
    m_shouldReconnect = false;
    m_reconnectFailure.reset();
    ++m_epoch;
    const std::shared_ptr<DeviceIo> io = std::exchange(m_current, nullptr);
    m_identity = {};
    QPointer<DeviceConnection> self(this);
    QPointer<RequestEngine> engine = m_engine;
    if (io)
        co_await io->disconnect();
    if (engine)
        co_await engine->selectDeviceIo(nullptr);
    if (self && io)
        Q_EMIT self->linkClosed();
}

QCoro::Task<> DeviceConnection::handleLoss()
{
    // The current io is let go before the first wait, so a second "disconnected" arriving
    // meanwhile finds none and announces nothing.
    const std::shared_ptr<DeviceIo> io = std::exchange(m_current, nullptr);
    m_identity = {};
    QPointer<DeviceConnection> self(this);
    QPointer<RequestEngine> engine = m_engine;
    if (io)
        co_await io->disconnect();
    if (engine)
        co_await engine->selectDeviceIo(nullptr);
    if (self && io) {
        Q_EMIT self->linkClosed();
        Q_EMIT self->connectionLost();
    }
}

QCoro::Task<> DeviceConnection::attemptReconnect()
{
    if (m_attemptInProgress)
        co_return;
    m_attemptInProgress = true;
    QPointer<DeviceConnection> self(this);
    auto *wait = new QTimer(this);
    wait->setSingleShot(true);
    wait->start(m_timing.reconnectWait);
    co_await OwnedTimerWait { wait };
    if (!self)
        co_return;
    if (!m_shouldReconnect) {
        m_attemptInProgress = false;
        co_return;
    }
    const Result<void> attempt = co_await attemptConnection();
    if (!self)
        co_return;
    m_attemptInProgress = false;
    if (attempt) {
        // Only a recovery from a reported failure is news.
        if (std::exchange(m_reconnectFailure, std::nullopt))
            qCInfo(lcDevice).noquote() << "reconnected";
        Q_EMIT reconnected();
        co_return;
    }
    // The loop retries every wait: a failure is reported once, and again only when it changes.
    if (m_reconnectFailure != attempt.error()) {
        qCWarning(lcDevice).noquote() << "reconnect failed:" << attempt.error();
        m_reconnectFailure = attempt.error();
    }
    if (m_shouldReconnect)
        startReconnect();
}

QCoro::Task<Result<std::vector<Candidate>>> DeviceConnection::listCandidates(QString type)
{
    using Listing = Result<std::vector<Candidate>>;
    std::vector<Candidate> candidates;
    if (!m_bridge)
        co_return Listing::ok(candidates);
    QPointer<host::HostBridge> bridge = m_bridge;
    QPointer<AppLogger> logger = m_logger;
    if (type == QLatin1String("hid")) {
        const host::HostReply reply = co_await bridge->call(QStringLiteral("hid_io_list"));
        if (!reply.isOk())
            co_return Listing::fail(reply.error());
        if (!reply.value().is_array())
            co_return Listing::ok(candidates);
        for (const host::Json &entry : reply.value()) {
            if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer())
                continue;
            candidates.push_back(
                { std::make_shared<HidDeviceIo>(bridge, entry["id"].get<quint64>(),
                      entry.value("pid", quint16(0)), entry.value("vid", quint16(0))),
                    true });
        }
    } else if (type == QLatin1String("net") && m_netEndpoint) {
        candidates.push_back({ std::make_shared<NetDeviceIo>(
                                   bridge, logger, m_netEndpoint->address, m_netEndpoint->port),
            true });
    } else if (type == QLatin1String("net")) {
        const host::HostReply reply = co_await bridge->call(QStringLiteral("net_io_list"));
        if (!reply.isOk())
            co_return Listing::fail(reply.error());
        const host::Json &endpoint = reply.value();
        if (endpoint.is_object() && endpoint.contains("addr") && endpoint["addr"].is_string())
            candidates.push_back({ std::make_shared<NetDeviceIo>(bridge, logger,
                                       QString::fromStdString(endpoint["addr"].get<std::string>()),
                                       endpoint.value("port", quint16(0))),
                true });
    }
    co_return Listing::ok(std::move(candidates));
}

QCoro::Task<Result<void>> DeviceConnection::attemptConnection()
{
    QPointer<DeviceConnection> self(this);
    const QString type = m_selectedType;
    const quint64 epoch = m_epoch;
    Result<std::vector<Candidate>> listing = co_await listCandidates(type);
    if (!self)
        co_return Result<void>::fail(QStringLiteral("no io found"));
    AttemptReport report;
    report.type = type;
    const auto ended = [&self, &report](Result<void> outcome) {
        if (!outcome)
            report.error = outcome.error();
        if (self)
            self->m_lastAttempt = std::move(report);
        return outcome;
    };
    if (!listing)
        co_return ended(Result<void>::fail(listing.error()));
    for (const Candidate &candidate : listing.value()) {
        if (const auto *hid = dynamic_cast<const HidDeviceIo *>(candidate.io.get())) {
            report.usbIds << QStringLiteral("%1:%2")
                                 .arg(hid->vid(), 4, 16, QLatin1Char('0'))
                                 .arg(hid->pid(), 4, 16, QLatin1Char('0'));
        } else if (const auto *net = dynamic_cast<const NetDeviceIo *>(candidate.io.get())) {
            report.addresses << net->addr() + QLatin1Char(':') + QString::number(net->port());
        }
    }
    for (const Candidate &candidate : listing.value()) {
        const auto *hid = dynamic_cast<const HidDeviceIo *>(candidate.io.get());
        if (hid && hid->vid() == host::kUpdateModeVendorId
            && hid->pid() == host::kUpdateModeProductId)
            co_return ended(Result<void>::fail(QStringLiteral("device in firmware update mode")));
    }
    // With a known endpoint and nothing listed, the address tried is still the one given.
    if (type == QLatin1String("net") && report.addresses.isEmpty() && m_netEndpoint)
        report.addresses << m_netEndpoint->address + QLatin1Char(':')
                + QString::number(m_netEndpoint->port);
    const int passes = type == QLatin1String("net") ? kProbePasses : 1;
    co_return ended(co_await selectFrom(std::move(listing.value()), passes, epoch));
}

QCoro::Task<Result<void>> DeviceConnection::connectTo(std::shared_ptr<DeviceIo> io)
{
    if (!io)
        co_return Result<void>::fail(QStringLiteral("no io found"));
    std::vector<Candidate> candidates;
    candidates.push_back(Candidate { std::move(io), true });
    co_return co_await selectFrom(std::move(candidates), 1, m_epoch);
}

QCoro::Task<Result<void>> DeviceConnection::selectFrom(
    std::vector<Candidate> candidates, int passes, quint64 epoch)
{
    QPointer<DeviceConnection> self(this);
    m_matchedAnswers.clear();
    std::vector<Candidate> searchable;
    std::vector<Candidate> accepted;
    for (Candidate &candidate : candidates)
        (candidate.searchable ? searchable : accepted).push_back(std::move(candidate));

    std::vector<Candidate> matches;
    for (int pass = 0; pass < passes && matches.empty() && !searchable.empty(); ++pass) {
        // A one-pass search asks a silent unit once more; the network's passes already do.
        matches = co_await probeCandidates(
            searchable, probeText(), expectedAnswers(), passes > 1 ? 1 : 2);
        if (!self)
            co_return Result<void>::fail(QStringLiteral("no io found"));
    }
    for (Candidate &candidate : accepted)
        matches.push_back(std::move(candidate));
    // Every wait below may outlive the connection (a page closed while a unit is let go): the
    // engine is taken now, and members are only read again after self has been checked.
    QPointer<RequestEngine> engine = m_engine;
    // A disconnect() while probing means no link is wanted any more.
    if (m_epoch != epoch) {
        for (Candidate &candidate : matches)
            co_await candidate.io->disconnect();
        matches.clear();
    }
    if (matches.empty())
        co_return Result<void>::fail(QStringLiteral("no io found"));

    const std::shared_ptr<DeviceIo> chosen = matches.front().io;
    QByteArray chosenAnswer;
    for (const auto &[io, answer] : m_matchedAnswers)
        if (io.lock() == chosen)
            chosenAnswer = answer;
    m_matchedAnswers.clear();
    // Further matches are not used; they are let go so nothing keeps them open.
    for (std::size_t i = 1; i < matches.size(); ++i)
        co_await matches[i].io->disconnect();
    if (!self || m_epoch != epoch) {
        co_await chosen->disconnect();
        co_return Result<void>::fail(QStringLiteral("no io found"));
    }
    const bool selected = engine && co_await engine->selectDeviceIo(chosen);
    if (!self || (selected && m_epoch != epoch)) {
        // Nobody wants the link any more: it is closed rather than left open in the engine.
        if (selected) {
            co_await chosen->disconnect();
            if (engine)
                co_await engine->selectDeviceIo(nullptr);
        }
        co_return Result<void>::fail(
            self ? QStringLiteral("no io found") : QStringLiteral("failed to select device"));
    }
    if (!selected)
        co_return Result<void>::fail(QStringLiteral("failed to select device"));
    m_current = chosen;
    m_identity = LinkIdentity::of(chosen.get(), chosenAnswer);
    if (!m_offlineFile.isEmpty() && m_identity.kind == LinkIdentity::Kind::BuiltInSimulator) {
        m_identity.kind = LinkIdentity::Kind::OfflineFile;
        m_identity.file = m_offlineFile;
    }
    Q_EMIT connectionEstablished();
    co_return Result<void>::ok();
}

QCoro::Task<std::vector<Candidate>> DeviceConnection::probeCandidates(
    std::vector<Candidate> candidates, QString text, QStringList expected, int attempts)
{
    const QByteArray request = DeviceFrame(CommandFrames::identify(text)).serialize();
    // Every probe starts at once (tasks run until their first wait); then all are awaited.
    std::vector<QCoro::Task<ProbeOutcome>> probes;
    probes.reserve(candidates.size());
    for (const Candidate &candidate : candidates)
        probes.push_back(
            probeCandidate(candidate.io, request, expected, m_timing.probeReadTimeoutMs, attempts));
    std::vector<Candidate> matches;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const ProbeOutcome outcome = co_await std::move(probes[i]);
        const std::optional<QString> &answer = outcome.answer;
        if (!answer) {
            m_lastProbeError = outcome.error;
            continue;
        }
        if (isExpectedAnswer(*answer, expected)) {
            matches.push_back(candidates[i]);
            m_matchedAnswers.emplace_back(candidates[i].io, outcome.payload);
        } else {
            qCDebug(lcDevice).noquote() << "not the processor:" << *answer;
            co_await candidates[i].io->disconnect();
        }
    }
    co_return matches;
}

void DeviceConnection::setOfflineFile(const QString &name)
{
    m_offlineFile = name;
    if (m_identity.kind == LinkIdentity::Kind::OfflineFile) {
        m_identity.file = name;
        Q_EMIT linkRenamed();
    }
}

} // namespace device
