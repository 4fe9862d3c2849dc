#include "ui/dialogs/directoryfleet.h"

#include "device/session/qtfileaccess.h"
#include "model/presets/filestore.h"
#include "ui/text/text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace ui {

namespace {

using Stage = device::FleetProgress::Stage;

// The largest JSON document read for an apply.
constexpr std::uintmax_t kMaxDocument = std::uintmax_t(16) * 1024 * 1024;

FleetUnitRow::Transport transportOf(const device::FleetAddress &address)
{
    return address.kind == device::FleetAddress::Kind::Network ? FleetUnitRow::Transport::Net
                                                               : FleetUnitRow::Transport::Usb;
}

const char16_t *stageKey(Stage stage)
{
    switch (stage) {
    case Stage::Waiting:
        return u"fleet.stage.waiting";
    case Stage::Connecting:
        return u"fleet.stage.connecting";
    case Stage::BackingUp:
        return u"fleet.stage.backingUp";
    case Stage::Working:
        return u"fleet.stage.working";
    case Stage::ReadingBack:
        return u"fleet.stage.readingBack";
    case Stage::Closing:
        return u"fleet.stage.closing";
    case Stage::Done:
        return u"fleet.stage.done";
    }
    return u"fleet.stage.working";
}

// How far along a unit's job is: the counted steps of the work stage where there are some,
// else where the stage stands in the whole.
int percentOf(const device::FleetProgress &progress)
{
    switch (progress.stage) {
    case Stage::Waiting:
        return 0;
    case Stage::Connecting:
        return 5;
    case Stage::BackingUp:
        return 15;
    case Stage::Working:
        return progress.total > 0
            ? 20 + 60 * std::clamp(progress.done, 0, progress.total) / progress.total
            : 20;
    case Stage::ReadingBack:
        return progress.total > 0
            ? 80 + 15 * std::clamp(progress.done, 0, progress.total) / progress.total
            : 80;
    case Stage::Closing:
        return 95;
    case Stage::Done:
        return 100;
    }
    return 0;
}

} // namespace

DirectoryFleet::DirectoryFleet(device::FleetSessionOptions options, device::FleetSearch search,
    std::chrono::milliseconds refreshWait, QObject *parent)
    : FleetSource(parent)
    , m_options(options)
    , m_search(search)
    , m_directory(std::move(options), std::move(search))
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(refreshWait);
    connect(&m_refreshTimer, &QTimer::timeout, this,
        [this] { QCoro::connect(refreshNow(), this, [] {}); });
    connect(&m_directory, &device::FleetDirectory::unitSeen, this, &DirectoryFleet::takeUnit);
    connect(&m_directory, &device::FleetDirectory::unitsChanged, this, &DirectoryFleet::takeUnits);
}

DirectoryFleet::~DirectoryFleet()
{
    if (m_batch)
        m_batch->cancel();
}

void DirectoryFleet::setWatched(bool watched)
{
    m_watchers = std::max(0, m_watchers + (watched ? 1 : -1));
    if (m_watchers == 0) {
        m_refreshTimer.stop();
        return;
    }
    if (!m_refreshing && !m_batchRunning && !m_refreshTimer.isActive())
        QCoro::connect(refreshNow(), this, [] {});
}

void DirectoryFleet::setEditorKey(const QString &key)
{
    if (key == m_editorKey)
        return;
    m_editorKey = key;
    device::FleetSearch search = m_search;
    if (key == device::FleetAddress::usb().key())
        search.usb = false;
    search.addresses.removeAll(key);
    m_directory.setSearch(std::move(search));
    // The editor's processor is listed even before a look has seen it (the only one there is
    // with the built-in simulator).
    if (!key.isEmpty() && !rowOf(key)) {
        const bool usb = key == device::FleetAddress::usb().key();
        FleetUnitRow row;
        row.key = key;
        row.transport = usb ? FleetUnitRow::Transport::Usb : FleetUnitRow::Transport::Net;
        row.reachable = true;
        m_rows.append(row);
        m_units.push_back(device::FleetUnit::at(
            usb ? device::FleetAddress::usb() : device::FleetAddress::network(key)));
    }
    for (FleetUnitRow &row : m_rows)
        row.inEditor = !key.isEmpty() && row.key == key;
    Q_EMIT unitsChanged();
}

void DirectoryFleet::scheduleRefresh()
{
    if (m_watchers > 0 && !m_batchRunning)
        m_refreshTimer.start();
}

QCoro::Task<> DirectoryFleet::refreshNow()
{
    const QPointer<DirectoryFleet> self(this);
    m_refreshTimer.stop();
    m_refreshing = true;
    co_await m_directory.refresh();
    if (!self)
        co_return;
    m_refreshing = false;
    scheduleRefresh();
}

FleetUnitRow *DirectoryFleet::rowOf(const QString &key)
{
    for (FleetUnitRow &row : m_rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

void DirectoryFleet::takeUnit(const device::FleetUnit &unit)
{
    FleetUnitRow *row = rowOf(unit.key());
    if (!row) {
        m_rows.append(FleetUnitRow {});
        row = &m_rows.last();
        row->key = unit.key();
        m_units.push_back(unit);
    } else {
        m_units.at(std::size_t(row - m_rows.data())) = unit;
    }
    row->transport = transportOf(unit.address);
    row->name = unit.name;
    row->reachable = unit.reached;
    row->error = unit.error;
    // What a look that failed could not read stays as the last one that reached it found.
    if (unit.reached) {
        row->build = unit.build;
        row->mode = unit.runningMode >= 0 ? std::optional<int>(unit.runningMode) : std::nullopt;
        row->family = unit.family;
        row->locked = unit.keyboardLocked;
        row->failures = unit.health.resends + unit.health.late + unit.health.lost;
    }
    Q_EMIT unitsChanged();
}

void DirectoryFleet::takeUnits()
{
    // The directory's order, each unit's last job kept; a unit no longer found goes, but the
    // editor's, which the directory leaves alone, stays where it was with what was last seen.
    QList<FleetUnitRow> ordered;
    std::vector<device::FleetUnit> units;
    for (const device::FleetUnit &unit : m_directory.units()) {
        takeUnit(unit);
        ordered.append(*rowOf(unit.key()));
        units.push_back(unit);
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!m_editorKey.isEmpty() && m_rows.at(i).key == m_editorKey) {
            const qsizetype at = std::min(i, ordered.size());
            ordered.insert(at, m_rows.at(i));
            ordered[at].inEditor = true;
            units.insert(units.begin() + at, m_units.at(std::size_t(i)));
        }
    }
    m_rows = std::move(ordered);
    m_units = std::move(units);
    Q_EMIT unitsChanged();
}

device::Result<device::FleetJob> DirectoryFleet::jobOf(const FleetJobChoice &choice)
{
    using Kind = FleetJobChoice::Kind;
    switch (choice.kind) {
    case Kind::Backup:
        return device::FleetJob::backup();
    case Kind::LoadPreset:
        return device::FleetJob::presetLoad(choice.path);
    case Kind::CopyFamily:
        return device::FleetJob::copyMode();
    case Kind::RunMode:
        return device::FleetJob::runMode(choice.mode);
    case Kind::FirmwareUpdate:
        return device::FleetJob::firmware(choice.path);
    case Kind::ApplyJson:
        break;
    }
    const QString name = QFileInfo(choice.path).fileName();
    const auto bytes
        = model::readWholeFile(device::QtFileAccess::localPath(choice.path), kMaxDocument);
    if (!bytes)
        return device::Result<device::FleetJob>::fail(text::text(u"fleet.badFile",
            { { QStringLiteral("file"), name }, { QStringLiteral("reason"), bytes.error() } }));
    model::Json document = model::Json::parse(bytes.value(), nullptr, false);
    if (document.is_discarded())
        return device::Result<device::FleetJob>::fail(text::text(u"fleet.badFile",
            { { QStringLiteral("file"), name },
                { QStringLiteral("reason"), QStringLiteral("not a JSON document") } }));
    return device::FleetJob::apply(std::move(document));
}

QString DirectoryFleet::startBatch(FleetJobChoice choice, QStringList keys, int atOnce)
{
    if (m_batchRunning)
        return text::text(u"fleet.busy");
    device::Result<device::FleetJob> job = jobOf(choice);
    if (!job)
        return job.error();
    if (const auto checked = job.value().check(); !checked)
        return checked.error();
    std::vector<device::FleetUnit> units;
    for (const device::FleetUnit &unit : m_units) {
        if (keys.contains(unit.key()) && unit.key() != m_editorKey)
            units.push_back(unit);
    }
    if (units.empty())
        return text::text(keys.contains(m_editorKey) ? u"fleet.inEditor" : u"fleet.noneKnown");
    // The firmware update takes the one USB unit the host opens: one unit at a time.
    const int lanes = job.value().oneAtATimeOverUsb() ? 1 : std::max(1, atOnce);
    for (FleetUnitRow &row : m_rows) {
        const bool chosen = std::any_of(units.cbegin(), units.cend(),
            [&row](const device::FleetUnit &unit) { return unit.key() == row.key; });
        row.job = chosen ? FleetUnitRow::JobState::Waiting : FleetUnitRow::JobState::None;
        row.percent = 0;
        row.stage = chosen ? text::text(stageKey(Stage::Waiting)) : QString();
        row.detail.clear();
        row.backupPath.clear();
        // Chosen while the editor holds it: left alone, and said so.
        if (row.inEditor && keys.contains(row.key)) {
            row.job = FleetUnitRow::JobState::Failed;
            row.detail = text::text(u"fleet.inEditor");
        }
    }
    m_batchRunning = true;
    m_refreshTimer.stop();
    Q_EMIT unitsChanged();
    QCoro::connect(runBatch(std::move(job.value()), std::move(units), lanes), this, [] {});
    return {};
}

QCoro::Task<> DirectoryFleet::runBatch(
    device::FleetJob job, std::vector<device::FleetUnit> units, int atOnce)
{
    const QPointer<DirectoryFleet> self(this);
    // A look under way ends first: no processor is asked by a look and a job at once.
    if (m_refreshing)
        co_await m_directory.refresh();
    if (!self)
        co_return;
    auto *batch = new device::FleetBatch(
        units, device::FleetBatch::workOf(std::move(job), m_options), atOnce, this);
    m_batch = batch;
    const auto keyOf = [units](int index) { return units.at(std::size_t(index)).key(); };
    connect(batch, &device::FleetBatch::unitStarted, this, [this, keyOf](int index) {
        if (FleetUnitRow *row = rowOf(keyOf(index))) {
            row->job = FleetUnitRow::JobState::Running;
            row->stage = text::text(stageKey(Stage::Connecting));
            row->percent = percentOf({ Stage::Connecting, 0, 0 });
            Q_EMIT unitsChanged();
        }
    });
    connect(batch, &device::FleetBatch::unitProgress, this,
        [this, keyOf](int index, const device::FleetProgress &progress) {
            if (FleetUnitRow *row = rowOf(keyOf(index))) {
                row->stage = text::text(stageKey(progress.stage));
                row->percent = percentOf(progress);
                Q_EMIT unitsChanged();
            }
        });
    connect(batch, &device::FleetBatch::unitFinished, this,
        [this, keyOf](int index, const device::FleetResult &result) {
            FleetUnitRow *row = rowOf(keyOf(index));
            if (!row)
                return;
            const bool cancelled
                = !result.ok && result.error.startsWith(QLatin1String("cancelled"));
            row->job = result.ok ? FleetUnitRow::JobState::Succeeded
                : cancelled      ? FleetUnitRow::JobState::Cancelled
                                 : FleetUnitRow::JobState::Failed;
            row->percent = 100;
            row->stage.clear();
            row->detail = result.ok ? result.verified : result.error;
            row->backupPath = result.backup;
            Q_EMIT unitsChanged();
        });
    co_await batch->run();
    if (!self)
        co_return;
    batch->deleteLater();
    m_batchRunning = false;
    Q_EMIT unitsChanged();
    Q_EMIT batchFinished();
    // What the jobs changed (the running mode, the family) shows in the next look.
    if (m_watchers > 0)
        QCoro::connect(refreshNow(), this, [] {});
}

void DirectoryFleet::cancelBatch()
{
    if (m_batch)
        m_batch->cancel();
}

} // namespace ui
