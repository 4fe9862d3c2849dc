/*
 * Runs one job over many units with a limited number of coroutine lanes and gathers one result per
 * unit, in the order of the units. workOf binds job and options into the function that a lane
 * calls for each unit; it goes through a FleetSession or, for firmware, through a bridge of its
 * own. The lanes share the next index, the results and the cancel flag without locks, so they must
 * all run on one thread, where they alternate only at their co_await points.
 */
#include "device/fleet/fleetbatch.h"

#include "device/firmware/firmwareupdateflow.h"
#include "device/session/qtfileaccess.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"

#include <QPointer>

#include <algorithm>

namespace device {

namespace {

constexpr qint64 kMaxImageSize = qint64(64) * 1024 * 1024;

// The newest backup of the unit in the backup folder, or why there is none.
Result<QString> newestBackupOf(const FleetSessionOptions &options, const FleetUnit &unit)
{
    if (!options.backupFolder)
        return Result<QString>::fail(QStringLiteral("no folder for backups"));
    const model::BackupStore store(
        *options.backupFolder,
        options.clock ? options.clock : [] { return std::chrono::system_clock::now(); });
    const auto listed = store.list();
    if (!listed)
        return Result<QString>::fail(listed.error());
    const std::string name = model::backupUnitOf(unit.key().toStdString());
    // The first match is returned, so "newest" rests on list() giving the newest entries first.
    for (const model::BackupEntry &entry : *listed) {
        if (entry.name.unit == name)
            return Result<QString>::ok(QString::fromStdString(entry.path.string()));
    }
    return Result<QString>::fail(QStringLiteral("none of this processor"));
}

// A processor waiting for firmware presents its update unit on USB instead of itself, so it
// cannot be read then: its newest backup, made while it played (a fleet backup), stands for
// the backup before the change. The update runs over the unit's own bridge.
QCoro::Task<FleetResult> runFirmwareOnUnit(FleetJob job, FleetSessionOptions options,
    FleetUnit unit, std::function<void(FleetProgress)> progress)
{
    FleetResult result;
    result.unit = unit.key();
    // This refusal and the one for a missing backup both return before a bridge exists, so the
    // unit is not touched.
    if (unit.address.kind == FleetAddress::Kind::Network) {
        result.error = QStringLiteral("firmware updates go over USB only: connect the processor "
                                      "by USB and update it there");
        co_return result;
    }
    const Result<QString> backup = newestBackupOf(options, unit);
    if (!backup) {
        result.error = QStringLiteral("no backup: ") + backup.error()
            + QStringLiteral(" (back it up while it plays, before it waits for firmware; "
                             "nothing was sent)");
        co_return result;
    }
    result.backup = backup.value();
    std::unique_ptr<host::HostBridge> bridge;
    if (options.bridge) {
        bridge = options.bridge(unit.address);
    } else {
        host::HostEnvironment environment;
        environment.console = [](const QString &) {};
        bridge = std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
    }
    {
        // The enclosing block destroys the flow before the bridge it works on is closed. The
        // reader captures nothing, because a coroutine would reach captures through a lambda
        // object that may be gone when it resumes.
        FirmwareUpdateFlow flow(bridge.get(), [](QString path) -> QCoro::Task<Result<QByteArray>> {
            QtFileAccess files;
            co_return co_await files.readFile(std::move(path), kMaxImageSize);
        });
        // The references stay valid for as long as the connection does: it ends with flow, and
        // progress lives in this coroutine's frame.
        QObject::connect(&flow, &FirmwareUpdateFlow::changed, &flow, [&flow, &progress] {
            if (progress)
                progress({ FleetProgress::Stage::Working, flow.progress(), 100 });
        });
        const bool updated = co_await flow.startUpdate(job.file());
        // The flow's last status line is kept either way, as verified after a success and as error
        // after a failure.
        result.ok = updated;
        (updated ? result.verified : result.error) = flow.status();
    }
    co_await bridge->close();
    co_return result;
}

QCoro::Task<FleetResult> runJobOnUnit(FleetJob job, FleetSessionOptions options, FleetUnit unit,
    std::function<void(FleetProgress)> progress)
{
    // Firmware branches off before any session is made, and reports only Working, without the
    // stages told below.
    if (job.kind() == FleetJob::Kind::Firmware)
        co_return co_await runFirmwareOnUnit(
            std::move(job), std::move(options), std::move(unit), std::move(progress));
    const auto tell = [&progress](FleetProgress::Stage stage) {
        if (progress)
            progress({ stage, 0, 0 });
    };
    tell(FleetProgress::Stage::Connecting);
    FleetSession session(unit.address, options);
    FleetResult result;
    if (const auto opened = co_await session.open(); !opened) {
        result.unit = unit.key();
        result.error = opened.error();
    } else {
        result = co_await job.run(session, progress);
    }
    tell(FleetProgress::Stage::Closing);
    // Also runs after a failed open, so both paths close the session before Done is told.
    co_await session.close();
    tell(FleetProgress::Stage::Done);
    co_return result;
}

// One CSV field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Inner quotes are doubled before the outer ones are added: a,"b" becomes "a,""b""".
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// The returned function may be running for several units at once, so each call gets its own copy
// of the job and the options.
FleetBatch::UnitWork FleetBatch::workOf(FleetJob job, FleetSessionOptions options)
{
    return [job = std::move(job), options = std::move(options)](
               FleetUnit unit, std::function<void(FleetProgress)> progress) {
        return runJobOnUnit(job, options, std::move(unit), std::move(progress));
    };
}

// Zero or negative jobs still give one lane. m_results starts with an empty slot per unit and
// takes its size from m_units, which must be initialised first because units has been moved from.
FleetBatch::FleetBatch(std::vector<FleetUnit> units, UnitWork work, int jobs, QObject *parent)
    : QObject(parent)
    , m_units(std::move(units))
    , m_work(std::move(work))
    , m_jobs(std::max(1, jobs))
    , m_results(m_units.size())
{ }

// Only sets the flag: units already started run to their end, and lanes read it before taking
// another. run() then reports the units left over as not started.
void FleetBatch::cancel()
{
    m_cancelled = true;
}

QCoro::Task<std::vector<FleetResult>> FleetBatch::run()
{
    std::vector<FleetResult> results;
    // A call while a run is under way returns an empty list at once and leaves that run alone.
    if (m_running)
        co_return results;
    m_running = true;
    m_next = 0;
    // The batch may be destroyed while the lanes are awaited, so no member may be used after that
    // until self has been checked.
    QPointer<FleetBatch> self(this);
    // At most `jobs` lanes, each taking the next unit not yet started when its own ends; the
    // lanes start at once and are awaited in turn.
    std::vector<QCoro::Task<>> lanes;
    // Five units with three jobs make three lanes, two units with eight jobs make two. Without
    // units there are no lanes, and finished() still follows.
    const std::size_t count = std::min(m_units.size(), std::size_t(m_jobs));
    lanes.reserve(count);
    for (std::size_t lane = 0; lane < count; ++lane)
        lanes.push_back(runLane());
    for (QCoro::Task<> &lane : lanes)
        co_await std::move(lane);
    if (!self)
        co_return results;
    // With all lanes ended, an empty slot belongs to a unit that was never started. It gets
    // unitFinished without a unitStarted before it, and filling it lets the loop below dereference
    // every slot.
    for (std::size_t index = 0; index < m_units.size(); ++index) {
        if (m_results[index])
            continue;
        FleetResult skipped;
        skipped.unit = m_units[index].key();
        skipped.error = QStringLiteral("cancelled: not started");
        m_results[index] = skipped;
        Q_EMIT unitFinished(int(index), skipped);
    }
    results.reserve(m_results.size());
    for (const std::optional<FleetResult> &result : m_results)
        results.push_back(*result);
    m_running = false;
    Q_EMIT finished();
    co_return results;
}

QCoro::Task<> FleetBatch::runLane()
{
    QPointer<FleetBatch> self(this);
    while (self && !self->m_cancelled && self->m_next < self->m_units.size()) {
        // The index is claimed before the lane first suspends, so two lanes cannot take the same
        // unit.
        const std::size_t index = self->m_next++;
        Q_EMIT self->unitStarted(int(index));
        // Holds the guarded pointer by value, so a report that arrives after the batch is gone is
        // dropped.
        auto progress = [self, index](FleetProgress step) {
            if (self)
                Q_EMIT self->unitProgress(int(index), step);
        };
        FleetResult result = co_await self->m_work(self->m_units[index], progress);
        // The work may outlast the batch; its result is then discarded and the lane ends without
        // touching a member.
        if (!self)
            co_return;
        // Work that left the unit empty still gets a result that can be matched to its unit.
        if (result.unit.isEmpty())
            result.unit = self->m_units[index].key();
        self->m_results[index] = result;
        Q_EMIT self->unitFinished(int(index), result);
    }
}

// Rows keep the order of results and end in CRLF; an empty list gives the header row alone.
QString FleetBatch::toCsv(const std::vector<FleetResult> &results)
{
    QString csv = QStringLiteral("unit,ok,backup,verified,error\r\n");
    for (const FleetResult &result : results) {
        csv += csvField(result.unit) + QLatin1Char(',')
            + (result.ok ? QStringLiteral("yes") : QStringLiteral("no")) + QLatin1Char(',')
            + csvField(result.backup) + QLatin1Char(',') + csvField(result.verified)
            + QLatin1Char(',') + csvField(result.error) + QStringLiteral("\r\n");
    }
    return csv;
}

} // namespace device
