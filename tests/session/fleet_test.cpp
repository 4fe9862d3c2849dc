/*
 * Checks fleet batches at two levels. The scheduling tests use Gate, whose fake units end only
 * when the test releases them, so the order of starts, finishes and results can be compared
 * exactly. The job and directory tests run real sessions through simulatedSessions, where every
 * session reaches the same simulated processor and changes made by one can be read back by the
 * next. The moc include at the end is needed because Gate declares a signal in this source file.
 */
#include "device/fleet/fleetbatch.h"
#include "device/fleet/fleetdirectory.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "host/bridge/signalwait.h"
#include "model/params/treejson.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "tests/support/firmwareimage.h"
#include "tests/support/simlink.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

using namespace device;
using sessiontest::spinUntil;

namespace {

// Fake units' work that ends only when the test releases the unit, recording how many run at
// once: what the batch does is seen in the order of events, not in time.
class Gate : public QObject
{
    Q_OBJECT

public:
    // Indexes in starting order; entries stay after the unit ends.
    std::vector<int> started;
    // The units in flight, in the order they started.
    std::vector<int> running;
    // Counts a unit from its start until just before its result; `mostInFlight` keeps the highest
    // value reached.
    int inFlight = 0;
    int mostInFlight = 0;
    // Units that fail, with their reason.
    std::map<int, QString> failing;

    // The function keeps a pointer to the gate, so the gate must outlive the batch; tests declare
    // it first. It hands over to a member coroutine that takes its arguments by value, so nothing
    // the coroutine uses depends on this lambda staying alive.
    FleetBatch::UnitWork work()
    {
        return [this](FleetUnit unit, std::function<void(FleetProgress)> progress) {
            return run(std::move(unit), std::move(progress));
        };
    }
    // The index goes into the set before the signal, because a woken unit checks the set at once
    // and would otherwise go back to waiting. A release is kept for good, so a unit released
    // before it starts does not wait at all.
    void release(int index)
    {
        m_let.insert(index);
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();

private:
    QCoro::Task<FleetResult> run(FleetUnit unit, std::function<void(FleetProgress)> progress)
    {
        const int index = unit.address.endpoint.section(QLatin1Char(':'), 1).toInt();
        started.push_back(index);
        // The unit counts itself before the maximum is taken.
        mostInFlight = std::max(mostInFlight, ++inFlight);
        progress({ FleetProgress::Stage::Working, 0, 1 });
        running.push_back(index);
        // One signal serves all units, so every release wakes each waiting one; those not yet let
        // go loop and wait again.
        while (!m_let.contains(index))
            co_await host::signalWait<std::tuple<>>(this, &Gate::released);
        std::erase(running, index);
        --inFlight;
        // The unit's name is not set here, though the tests find it in the results: the batch
        // fills it in.
        FleetResult result;
        result.ok = !failing.contains(index);
        result.error = failing.contains(index) ? failing.at(index) : QString();
        co_return result;
    }

    // Indexes allowed to end; nothing is ever taken out.
    std::set<int> m_let;
};

// Units 0 to count - 1 on one address, told apart only by port, which Gate reads back as the
// index.
std::vector<FleetUnit> unitsNumbered(int count)
{
    std::vector<FleetUnit> units;
    for (int i = 0; i < count; ++i)
        units.push_back(FleetUnit::at(FleetAddress::network(QStringLiteral("10.0.0.1:%1").arg(i))));
    return units;
}

} // namespace

// However the units end, no more than `jobs` run at once, each next one starts as soon as one
// ends, and one unit's failure changes nothing for the others.
TEST(FleetBatch, RunsAtMostJobsAtOnceAndAFailureStopsNoOther)
{
    // One at a time, two limits that do not divide ten evenly, and one larger than the number of
    // units.
    for (const int jobs : { 1, 3, 4, 12 }) {
        SCOPED_TRACE(jobs);
        Gate gate;
        gate.failing[4] = QStringLiteral("timed out: the processor did not answer in time");
        FleetBatch batch(unitsNumbered(10), gate.work(), jobs);
        std::vector<int> finished;
        std::vector<int> progressed;
        QObject::connect(&batch, &FleetBatch::unitFinished,
            [&](int index, const FleetResult &) { finished.push_back(index); });
        QObject::connect(&batch, &FleetBatch::unitProgress,
            [&](int index, FleetProgress) { progressed.push_back(index); });
        auto running = batch.run();
        // With 12 jobs there are only ten units to run, so the expected width is 10.
        const int wide = std::min(jobs, 10);
        ASSERT_TRUE(spinUntil([&] { return gate.inFlight == wide; }));
        // Released out of the order they started in: the middle one in flight each time.
        std::vector<int> order;
        while (int(finished.size()) < 10) {
            // The freed place must already be taken again. Near the end fewer units are left than
            // places: with 4 jobs and 7 finished, 3 are in flight.
            ASSERT_EQ(gate.inFlight, std::min(wide, 10 - int(finished.size())));
            // With 4 jobs, 0 1 2 3 are in flight and 2 is released; then 0 1 3 4 gives 3, then 0 1
            // 4 5 gives 4. Unit 0 thus stays in flight long after later ones have ended.
            const int next = gate.running.at(gate.running.size() / 2);
            const std::size_t before = finished.size();
            gate.release(next);
            // One release at a time, each waited for, so that `order` and `finished` can be
            // compared entry by entry.
            ASSERT_TRUE(spinUntil([&] { return finished.size() > before; }));
            order.push_back(next);
        }
        const std::vector<FleetResult> results = QCoro::waitFor(std::move(running));
        // Equality checks both sides: the limit was never passed, and it was fully used.
        EXPECT_EQ(gate.mostInFlight, wide);
        EXPECT_EQ(finished, order);
        // Units start in list order whatever the order in which they end.
        EXPECT_EQ(gate.started, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        EXPECT_EQ(progressed.size(), 10u);
        ASSERT_EQ(results.size(), 10u);
        // Results stand at their unit's place in the list, not in finishing order, and only unit 4
        // carries a failure.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(results[std::size_t(i)].unit, QStringLiteral("10.0.0.1:%1").arg(i));
            EXPECT_EQ(results[std::size_t(i)].ok, i != 4) << i;
        }
        EXPECT_EQ(
            results[4].error, QStringLiteral("timed out: the processor did not answer in time"));
    }
}

// Cancelling lets the units in flight end with their own results and starts no other: those
// end as not started, reported like every other.
TEST(FleetBatch, CancelFinishesTheUnitsInFlightAndStartsNone)
{
    Gate gate;
    FleetBatch batch(unitsNumbered(9), gate.work(), 4);
    int reported = 0;
    QObject::connect(
        &batch, &FleetBatch::unitFinished, [&](int, const FleetResult &) { ++reported; });
    auto running = batch.run();
    ASSERT_TRUE(spinUntil([&] { return gate.inFlight == 4; }));
    // Frees one place so that unit 4 starts, which leaves 0, 1, 3 and 4 in flight and 5 to 8
    // waiting at the moment of the cancel.
    gate.release(2);
    ASSERT_TRUE(spinUntil([&] { return gate.started.size() == 5; }));
    batch.cancel();
    bool ended = false;
    // Connecting this late misses nothing: four units are still held by the gate, so the batch
    // cannot have finished.
    QObject::connect(&batch, &FleetBatch::finished, [&] { ended = true; });
    for (const int index : { 0, 1, 3, 4 })
        gate.release(index);
    // A batch that started more would wait for them: they are let go, and the test fails.
    const bool endedWithoutMore = spinUntil([&] { return ended; });
    // Without this, a batch that started more units would leave the waitFor below blocked forever
    // instead of failing the checks.
    for (int index = 5; index < 9 && !endedWithoutMore; ++index)
        gate.release(index);
    const std::vector<FleetResult> results = QCoro::waitFor(std::move(running));
    EXPECT_TRUE(endedWithoutMore);
    EXPECT_EQ(gate.started, (std::vector<int> { 0, 1, 2, 3, 4 }));
    // Five units that ran and four that never started are all reported.
    EXPECT_EQ(reported, 9);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Units already running when the cancel came still succeed, with no error text.
        EXPECT_EQ(results[i].ok, i < 5) << i;
        EXPECT_EQ(results[i].error, i < 5 ? QString() : QStringLiteral("cancelled: not started"));
    }
}

TEST(FleetBatch, CsvQuotesWhatWouldSplitAField)
{
    // The fields are unit, ok, backup, verified and error, in the same order as the columns.
    FleetResult done { QStringLiteral("10.0.0.1:5000"), true, QStringLiteral("/b/x.sp"),
        QStringLiteral("300 values read back as written"), {} };
    // The error text holds a comma, double quotes and a line break, each of which would break an
    // unquoted field.
    FleetResult failed { QStringLiteral("usb"), false, {}, {},
        QStringLiteral("music.eq.1.gain: the processor holds \"-3\", not -30\nand more") };
    // Only the field that needs it is quoted, and its inner quotes are doubled. Rows end in CRLF,
    // while the line break inside the field stays a bare LF. Empty values leave empty columns, so
    // each row keeps four separators.
    EXPECT_EQ(FleetBatch::toCsv({ done, failed }),
        QStringLiteral("unit,ok,backup,verified,error\r\n"
                       "10.0.0.1:5000,yes,/b/x.sp,300 values read back as written,\r\n"
                       "usb,no,,,\"music.eq.1.gain: the processor holds \"\"-3\"\", not -30\n"
                       "and more\"\r\n"));
}

// Of five addresses three remain, each at the place where it first appeared; USB has the fixed key
// "usb", a network unit its endpoint.
TEST(FleetDirectory, EachAddressOnceByItsKey)
{
    const auto found = uniqueAddresses({ FleetAddress::network(QStringLiteral("10.0.0.2:5000")),
        FleetAddress::usb(), FleetAddress::network(QStringLiteral("10.0.0.3:5000")),
        FleetAddress::network(QStringLiteral("10.0.0.2:5000")), FleetAddress::usb() });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].key(), QStringLiteral("10.0.0.2:5000"));
    EXPECT_EQ(found[1].key(), QStringLiteral("usb"));
    EXPECT_EQ(found[2].key(), QStringLiteral("10.0.0.3:5000"));
}

namespace {

// Sessions over one simulated processor behind each bridge's USB seam.
FleetSessionOptions simulatedSessions(
    std::shared_ptr<sim::SimProcessor> processor, std::optional<std::filesystem::path> folder)
{
    // The factory ignores the address and builds a new bridge for each call, but every bridge
    // shares the one processor held by the captured pointer. What one session writes therefore
    // outlives it.
    FleetSessionOptions options;
    options.bridge = [processor](const FleetAddress &) {
        host::HostEnvironment environment;
        // Console output is swallowed to keep the test log readable.
        environment.console = [](const QString &) {};
        environment.usbBackend
            = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, processor).backend;
        return std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
    };
    options.engine = { std::chrono::milliseconds(50), std::chrono::milliseconds(2000) };
    // Without a folder no backup can be made, so jobs that change the processor refuse to run;
    // reading still works.
    options.backupFolder = std::move(folder);
    return options;
}

// Runs one job on the simulator as a batch of one. The arguments are taken by value because the
// coroutine may suspend and must own them; the batch lives in its frame until the result is copied
// out.
QCoro::Task<FleetResult> runOnce(FleetJob job, FleetSessionOptions options)
{
    FleetBatch batch({ FleetUnit::at(FleetAddress::simulator()) },
        FleetBatch::workOf(std::move(job), std::move(options)), 1);
    const std::vector<FleetResult> results = co_await batch.run();
    co_return results.at(0);
}

// Opens a session of its own, so the value comes from the processor and not from anything the
// writing session remembered. Band 2 counts from zero.
model::Json gainOfMusicBand2(std::shared_ptr<sim::SimProcessor> processor)
{
    const auto read = [](FleetSessionOptions options) -> QCoro::Task<model::Json> {
        FleetSession session(FleetAddress::simulator(), options);
        // Stays null when the session cannot be opened, so a comparison with an expected gain
        // fails.
        model::Json gain;
        if (co_await session.open())
            gain = model::toJson(session.service().info())["music"]["eq"][2]["gain"];
        // Closed after a failed open as well.
        co_await session.close();
        co_return gain;
    };
    return QCoro::waitFor(read(simulatedSessions(std::move(processor), std::nullopt)));
}

} // namespace

// Over the whole stack: each change is backed up first and read back; with no backup the
// processor is sent nothing.
TEST(FleetJob, ChangesAreBackedUpFirstAndReadBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    const std::filesystem::path backups = folder.path().toStdString();
    const FleetSessionOptions options = simulatedSessions(processor, backups);

    // Two paths are changed in one job, which is why the verified text below speaks of 2 values.
    const FleetResult applied = QCoro::waitFor(runOnce(
        FleetJob::apply(model::Json { { "music.eq.2.gain", -30 }, { "system.mscVol", 40 } }),
        options));
    EXPECT_TRUE(applied.ok) << applied.error.toStdString();
    EXPECT_EQ(applied.unit, QStringLiteral("simulator"));
    EXPECT_EQ(applied.verified, QStringLiteral("2 values read back as written"));
    EXPECT_TRUE(std::filesystem::exists(applied.backup.toStdString()));
    // The backup's file name ends with the unit's key and the job's action.
    EXPECT_TRUE(applied.backup.endsWith(QStringLiteral("-simulator-apply.sp")))
        << applied.backup.toStdString();
    EXPECT_EQ(gainOfMusicBand2(processor), -30);

    // Each kind leaves a backup named after its action. Only the plain backup has an empty
    // `verified`, as it writes nothing that could be read back.
    for (FleetJob job : { FleetJob::copyMode(), FleetJob::runMode(3), FleetJob::backup() }) {
        SCOPED_TRACE(job.action().toStdString());
        const FleetResult result = QCoro::waitFor(runOnce(job, options));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(result.backup.endsWith(job.action() + QStringLiteral(".sp")))
            << result.backup.toStdString();
        EXPECT_EQ(result.verified.isEmpty(), job.kind() == FleetJob::Kind::Backup);
    }

    // A copy of the full state, taken after the jobs above have made their changes.
    const sim::ProcessorState before = processor->state();
    const FleetResult unsaved
        = QCoro::waitFor(runOnce(FleetJob::apply(model::Json { { "music.eq.2.gain", -60 } }),
            simulatedSessions(processor, std::nullopt)));
    EXPECT_FALSE(unsaved.ok);
    EXPECT_TRUE(unsaved.error.startsWith(QStringLiteral("no backup: ")))
        << unsaved.error.toStdString();
    EXPECT_TRUE(unsaved.error.endsWith(QStringLiteral("(nothing was sent)")));
    // Comparing the whole state, not just the one gain, shows that the refused job left every
    // other value alone too.
    EXPECT_EQ(processor->state().toJson(), before.toJson());
}

// A refresh looks at each unit once: the one reached says what it is and plays, the one that
// stays silent keeps its place with the reason; a name given stays across refreshes.
TEST(FleetDirectory, RefreshLooksAtEachUnitAndKeepsTheNamesGiven)
{
    auto processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    FleetSearch search;
    // Leaves just the listed addresses and the simulator to look at.
    search.usb = false;
    search.simulator = true;
    // Nothing listens on the discard port: the probe comes back refused.
    search.addresses = { QStringLiteral("127.0.0.1:9"), QStringLiteral("127.0.0.1:9") };
    FleetDirectory directory(simulatedSessions(processor, std::nullopt), search);
    int seen = 0;
    QObject::connect(&directory, &FleetDirectory::unitSeen, [&](const FleetUnit &) { ++seen; });
    std::vector<FleetUnit> units = QCoro::waitFor(directory.refresh());
    // The address given twice counts once, so three entries make two units, and the listed address
    // comes before the simulator.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(units[0].key(), QStringLiteral("127.0.0.1:9"));
    // A unit that did not answer stays in the list with an error, and its running mode is -1
    // because 0 is a real mode, the one the simulator reports below.
    EXPECT_FALSE(units[0].reached);
    EXPECT_FALSE(units[0].error.isEmpty());
    EXPECT_EQ(units[0].runningMode, -1);
    const FleetUnit &simulated = units[1];
    EXPECT_EQ(simulated.key(), QStringLiteral("simulator"));
    ASSERT_TRUE(simulated.reached) << simulated.error.toStdString();
    EXPECT_EQ(simulated.build, QStringLiteral("MZ-350 SIM 1.0"));
    EXPECT_EQ(simulated.runningMode, 0);
    EXPECT_EQ(simulated.family, QStringLiteral("sing"));
    EXPECT_EQ(simulated.keyboardLocked, false);
    EXPECT_TRUE(simulated.health.lastExchange.has_value());

    EXPECT_EQ(directory.units().size(), 2u);
    EXPECT_TRUE(directory.setName(QStringLiteral("simulator"), QStringLiteral("Room 12")));
    // A name can be given only to a unit the directory knows; USB was not searched, so this is
    // refused.
    EXPECT_FALSE(directory.setName(QStringLiteral("usb"), QStringLiteral("Room 1")));
    // The second refresh looks at the units again, and the name must carry over to the new entry.
    units = QCoro::waitFor(directory.refresh());
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].name, QStringLiteral("Room 12"));
    EXPECT_EQ(units[1].toJson()["name"], "Room 12");
}

// A processor waiting for firmware cannot be read: its update goes ahead only over a backup of
// it made before, over USB only.
TEST(FleetJob, FirmwareGoesOnlyOverABackupMadeBefore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.filePath(QStringLiteral("update.enf"));
    {
        // The scope closes the file, so the whole image is on disk before a job opens it.
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A single block of 600 patterned bytes at address 0x1000.
        file.write(testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(600) } }));
    }
    auto processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    // The backup folder is not created here and is empty of backups at first, which the first
    // update below relies on.
    const FleetSessionOptions options = simulatedSessions(
        processor, std::filesystem::path(folder.filePath(QStringLiteral("b")).toStdString()));
    // This is a copy: each change takes effect only once it is handed back through setKnobs.
    sim::SimKnobs waiting = processor->knobs();
    waiting.firmwareModePresent = true;
    processor->setKnobs(waiting);

    const FleetResult unsaved = QCoro::waitFor(runOnce(FleetJob::firmware(image), options));
    EXPECT_FALSE(unsaved.ok);
    EXPECT_TRUE(unsaved.error.startsWith(QStringLiteral("no backup: none of this processor")))
        << unsaved.error.toStdString();

    // The processor has to leave firmware mode for the backup, since it can be read only then.
    waiting.firmwareModePresent = false;
    processor->setKnobs(waiting);
    const FleetResult saved = QCoro::waitFor(runOnce(FleetJob::backup(), options));
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    waiting.firmwareModePresent = true;
    processor->setKnobs(waiting);
    const FleetResult updated = QCoro::waitFor(runOnce(FleetJob::firmware(image), options));
    EXPECT_TRUE(updated.ok) << updated.error.toStdString();
    // The update names the earlier backup file instead of making a new one.
    EXPECT_EQ(updated.backup, saved.backup);
    EXPECT_FALSE(updated.verified.isEmpty());

    // The same image and the same backup folder as the update that just succeeded, so the
    // transport is what the refusal names.
    FleetBatch overTheNetwork(
        { FleetUnit::at(FleetAddress::network(QStringLiteral("10.0.0.1:5000"))) },
        FleetBatch::workOf(FleetJob::firmware(image), options), 1);
    const FleetResult refused = QCoro::waitFor(overTheNetwork.run()).at(0);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("firmware updates go over USB only")));
}

// check() judges a job on its own, with no session or processor set up.
TEST(FleetJob, RefusesWhatCannotRunBeforeAnyUnitIsReached)
{
    EXPECT_EQ(FleetJob::apply(model::Json { { "music.eq.99.gain", 1 } }).check().error(),
        QStringLiteral("music.eq.99.gain: no such parameter"));
    // 22 is the first mode past the end and 21 the last one allowed, so together they pin the
    // upper limit.
    EXPECT_EQ(FleetJob::runMode(22).check().error(), QStringLiteral("the mode is 0 … 21"));
    EXPECT_TRUE(FleetJob::runMode(21).check());
}

#include "fleet_test.moc"
