#pragma once

#include "device/fleet/fleetjob.h"
#include "device/fleet/fleetunit.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace device {

// One job run over a list of units with at most `jobs` of them at once (default 4), each with
// its own progress and result. One unit's failure never stops the others. cancel() lets the
// units in flight finish and starts no new one: those never started end as "cancelled: not
// started". UI thread only.
class FleetBatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultJobs = 4;

    // One unit's whole work: its result, with progress reported as it goes. The real one is
    // workOf(); tests give their own.
    using UnitWork = std::function<QCoro::Task<FleetResult>(
        FleetUnit unit, std::function<void(FleetProgress)> progress)>;

    // The work of a job: a session of the unit's own opened, the job run over it (its automatic
    // backup first), the session closed; a unit that cannot be reached fails with the reason.
    static UnitWork workOf(FleetJob job, FleetSessionOptions options);

    FleetBatch(std::vector<FleetUnit> units, UnitWork work, int jobs = kDefaultJobs,
        QObject *parent = nullptr);

    // Runs every unit once; ends when the last one in flight has ended. The results in the
    // units' order.
    [[nodiscard]] QCoro::Task<std::vector<FleetResult>> run();
    // Finishes the units in flight and starts no new one.
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

    [[nodiscard]] int jobs() const { return m_jobs; }
    [[nodiscard]] const std::vector<FleetUnit> &units() const { return m_units; }
    // Each unit's result once it has ended, in the units' order.
    [[nodiscard]] const std::vector<std::optional<FleetResult>> &results() const
    {
        return m_results;
    }
    // The results as CSV (RFC 4180): a header line "unit,ok,backup,verified,error", then one
    // line a unit, ok as "yes" or "no".
    [[nodiscard]] static QString toCsv(const std::vector<FleetResult> &results);

Q_SIGNALS:
    void unitStarted(int index);
    void unitProgress(int index, device::FleetProgress progress);
    void unitFinished(int index, const device::FleetResult &result);
    void finished();

private:
    // Runs units one after another, each the next not yet started, until none is left or the
    // batch is cancelled.
    QCoro::Task<> runLane();

    std::vector<FleetUnit> m_units;
    UnitWork m_work;
    int m_jobs;
    std::vector<std::optional<FleetResult>> m_results;
    std::size_t m_next = 0;
    bool m_cancelled = false;
    bool m_running = false;
};

} // namespace device
