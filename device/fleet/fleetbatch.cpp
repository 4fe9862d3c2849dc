#include "device/fleet/fleetbatch.h"

#include <QPointer>

#include <algorithm>

namespace device {

namespace {

QCoro::Task<FleetResult> runJobOnUnit(FleetJob job, FleetSessionOptions options, FleetUnit unit,
    std::function<void(FleetProgress)> progress)
{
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
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

FleetBatch::UnitWork FleetBatch::workOf(FleetJob job, FleetSessionOptions options)
{
    return [job = std::move(job), options = std::move(options)](
               FleetUnit unit, std::function<void(FleetProgress)> progress) {
        return runJobOnUnit(job, options, std::move(unit), std::move(progress));
    };
}

FleetBatch::FleetBatch(std::vector<FleetUnit> units, UnitWork work, int jobs, QObject *parent)
    : QObject(parent)
    , m_units(std::move(units))
    , m_work(std::move(work))
    , m_jobs(std::max(1, jobs))
    , m_results(m_units.size())
{ }

void FleetBatch::cancel()
{
    m_cancelled = true;
}

QCoro::Task<std::vector<FleetResult>> FleetBatch::run()
{
    std::vector<FleetResult> results;
    if (m_running)
        co_return results;
    m_running = true;
    m_next = 0;
    QPointer<FleetBatch> self(this);
    // At most `jobs` lanes, each taking the next unit not yet started when its own ends; the
    // lanes start at once and are awaited in turn.
    std::vector<QCoro::Task<>> lanes;
    const std::size_t count = std::min(m_units.size(), std::size_t(m_jobs));
    lanes.reserve(count);
    for (std::size_t lane = 0; lane < count; ++lane)
        lanes.push_back(runLane());
    for (QCoro::Task<> &lane : lanes)
        co_await std::move(lane);
    if (!self)
        co_return results;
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
        const std::size_t index = self->m_next++;
        Q_EMIT self->unitStarted(int(index));
        auto progress = [self, index](FleetProgress step) {
            if (self)
                Q_EMIT self->unitProgress(int(index), step);
        };
        FleetResult result = co_await self->m_work(self->m_units[index], progress);
        if (!self)
            co_return;
        if (result.unit.isEmpty())
            result.unit = self->m_units[index].key();
        self->m_results[index] = result;
        Q_EMIT self->unitFinished(int(index), result);
    }
}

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
