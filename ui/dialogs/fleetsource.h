#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui {

// One job the Processors view runs on the chosen processors. The file jobs carry their file's
// path, "run mode" its mode number (0 … 21).
struct FleetJobChoice
{
    enum class Kind { Backup, LoadPreset, ApplyJson, CopyFamily, RunMode, FirmwareUpdate };

    Kind kind = Kind::Backup;
    QString path;
    int mode = 0;
};

// One processor of the fleet as the view shows it: what identifies it and what it reports, and
// where the last batch that chose it stands on it.
struct FleetUnitRow
{
    enum class Transport { Usb, Net };
    // Where the last batch stands on this processor: None when no batch chose it.
    enum class JobState { None, Waiting, Running, Succeeded, Failed, Cancelled };

    // Its serial (USB) or ADDR:PORT (network): unique in the fleet.
    QString key;
    Transport transport = Transport::Net;
    // Empty when it has none.
    QString name;
    QString build;
    // The running mode (0 … 21); empty when not read.
    std::optional<int> mode;
    // "sing" or "dance"; empty when not read.
    QString family;
    // Locked by the installer password; empty when not read.
    std::optional<bool> locked;
    // Answers now.
    bool reachable = false;
    // The window's editor is linked to it: the fleet leaves it alone meanwhile.
    bool inEditor = false;
    // Why the last look did not reach it; empty when it did.
    QString error;
    // Exchanges resent, answered late or lost in the last minute of its last session.
    int failures = 0;

    JobState job = JobState::None;
    // 0 … 100 while it runs.
    int percent = 0;
    // What runs now ("backing up", "writing", "reading back" …), in the page's language.
    QString stage;
    // After the job, in the processor's own words: the verified read-back on success (empty
    // for a backup), the reason on failure or cancel.
    QString detail;
    // The backup written before the change; empty when none was.
    QString backupPath;
};

// The fleet as the Processors view sees it: the processors found (over USB, by the network's
// discovery and at the addresses given), refreshed while watched, and one batch at a time over
// some of them. The view only reads rows and asks; the source owns the links and the batch and
// outlives every view. UI thread.
class FleetSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The processors, each once, in a stable order (USB first, then by address).
    [[nodiscard]] virtual QList<FleetUnitRow> units() const = 0;
    // While watched the source looks for processors and refreshes their rows by itself.
    virtual void setWatched(bool watched) = 0;
    // Runs `job` on the processors `keys` names, at most `atOnce` at a time, each backed up
    // first. Empty when it started; otherwise why nothing started (another batch runs, no key
    // is known, the job's file does not fit), in the page's language.
    virtual QString startBatch(FleetJobChoice job, QStringList keys, int atOnce) = 0;
    // Lets the processors in flight finish and starts no other.
    virtual void cancelBatch() = 0;
    [[nodiscard]] virtual bool batchRunning() const = 0;
    // The key of the processor the window's editor is linked to ("usb", "ADDR:PORT"); empty
    // when it is linked to none. No look or job asks that processor while the editor does.
    virtual void setEditorKey(const QString &key) = 0;

Q_SIGNALS:
    // Any row changed (found, lost, refreshed, a job's progress or result).
    void unitsChanged();
    void batchFinished();
};

} // namespace ui
