#pragma once

#include "device/fleet/fleetbatch.h"
#include "device/fleet/fleetdirectory.h"
#include "ui/dialogs/fleetsource.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace ui {

// The window's fleet: the device layer's directory (the USB unit, the discovery's answers, the
// --net addresses) looked at again while a view watches, and its batch over the chosen units,
// each in its own session. No look runs while a batch does, so no processor is asked by two
// sessions at once. Rows keep each unit's last job. UI thread; outlives every view.
class DirectoryFleet : public FleetSource
{
    Q_OBJECT

public:
    // From the end of one look at every unit to the start of the next while watched.
    static constexpr std::chrono::milliseconds kRefreshWait { 5000 };

    DirectoryFleet(device::FleetSessionOptions options, device::FleetSearch search,
        std::chrono::milliseconds refreshWait = kRefreshWait, QObject *parent = nullptr);
    ~DirectoryFleet() override;

    [[nodiscard]] QList<FleetUnitRow> units() const override { return m_rows; }
    void setWatched(bool watched) override;
    QString startBatch(FleetJobChoice job, QStringList keys, int atOnce) override;
    void cancelBatch() override;
    [[nodiscard]] bool batchRunning() const override { return m_batchRunning; }
    void setEditorKey(const QString &key) override;

    [[nodiscard]] device::FleetDirectory &directory() { return m_directory; }
    // Looks at every unit now (also while nobody watches); ends with the rows whole.
    QCoro::Task<> refreshNow();
    // A look at every unit is under way.
    [[nodiscard]] bool isRefreshing() const { return m_refreshing; }

    // The device layer's job for a choice; its file read for the JSON document. The reason,
    // in the page's language, when it cannot be made.
    [[nodiscard]] static device::Result<device::FleetJob> jobOf(const FleetJobChoice &choice);

private:
    void scheduleRefresh();
    QCoro::Task<> runBatch(device::FleetJob job, std::vector<device::FleetUnit> units, int atOnce);
    void takeUnit(const device::FleetUnit &unit);
    void takeUnits();
    FleetUnitRow *rowOf(const QString &key);

    device::FleetSessionOptions m_options;
    // Where to look, as given; the directory's own leaves out the editor's processor.
    device::FleetSearch m_search;
    QString m_editorKey;
    device::FleetDirectory m_directory;
    QTimer m_refreshTimer;
    int m_watchers = 0;
    bool m_refreshing = false;
    bool m_batchRunning = false;
    QPointer<device::FleetBatch> m_batch;
    QList<FleetUnitRow> m_rows;
    // The units as last seen, in the rows' order (the directory's own list is whole only at
    // the end of a look at every unit).
    std::vector<device::FleetUnit> m_units;
};

} // namespace ui
