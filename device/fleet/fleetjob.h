#pragma once

#include "device/fleet/fleetsession.h"
#include "device/result.h"
#include "model/params/treejson.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <nlohmann/json.hpp>

namespace device {

// How far one unit's job is.
struct FleetProgress
{
    enum class Stage { Waiting, Connecting, BackingUp, Working, ReadingBack, Closing, Done };
    Stage stage = Stage::Waiting;
    int done = 0; // of total steps of the work stage (writes, packets); 0 of 0 when not counted
    int total = 0;
};

// What one unit's job ended with: success with the verified read-back, or the failure with its
// reason; the path of the automatic backup made before the change (or of the backup itself).
struct FleetResult
{
    QString unit;
    bool ok = false;
    QString backup;
    // What the read-back found ("300 fields read back as written"); empty when nothing was read
    // back.
    QString verified;
    QString error;

    // {"unit", "ok", "backup", "error"} (and "verified" when set); null for what is empty.
    [[nodiscard]] model::Json toJson() const;
};

// One kind of job over one processor's own connected session. Every job but the backup changes
// the processor, and the automatic backup is made before its first write; a job whose backup
// fails sends nothing.
class FleetJob
{
public:
    enum class Kind { Backup, PresetLoad, Apply, CopyMode, RunMode, Firmware };

    // A backup of both families into the backup folder.
    static FleetJob backup();
    // A preset file opened and written to the processor, then read back.
    static FleetJob presetLoad(QString file);
    // A JSON document of paths to values (or a whole dump) stored and written with the verified
    // field write. Checked on construction: FleetJob::check() says what does not fit.
    static FleetJob apply(model::Json document);
    // The running mode's family copied into the other family's set.
    static FleetJob copyMode();
    // Mode N (0-21) made the running mode.
    static FleetJob runMode(int mode);
    // A firmware file flashed through the update unit of a USB processor waiting for firmware.
    // Such a processor cannot be read, so FleetBatch::workOf() opens no session for it: the
    // unit's newest backup in the backup folder (a backup job while it played) stands for the
    // backup before the change, and without one nothing is sent. A network unit's job fails:
    // the update unit is on USB only.
    static FleetJob firmware(QString file);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The preset or firmware file; empty for the other jobs.
    [[nodiscard]] const QString &file() const { return m_file; }
    // The action's name in backups and lines: "backup", "preset-load", "apply", "copy-mode",
    // "run-mode", "firmware".
    [[nodiscard]] QString action() const;
    // Everything but the backup changes what the processor holds.
    [[nodiscard]] bool changesProcessor() const { return m_kind != Kind::Backup; }
    // The update unit presents itself on USB only and the host takes the first one it lists, so
    // firmware goes to one USB unit at a time: a fleet holds at most one USB unit (its key is
    // "usb"), and a network unit's firmware job fails saying it must be updated over USB.
    [[nodiscard]] bool oneAtATimeOverUsb() const { return m_kind == Kind::Firmware; }

    // What is wrong with the job before any unit is reached (a document naming no parameter, a
    // mode out of range); ok otherwise.
    [[nodiscard]] Result<void> check() const;

    // Runs the job over a session already open: the automatic backup first (when it changes
    // the processor), then the change and its read-back.
    [[nodiscard]] QCoro::Task<FleetResult> run(
        FleetSession &session, std::function<void(FleetProgress)> progress) const;

private:
    FleetJob(Kind kind, QString file = {}, model::Json document = {}, int mode = 0);

    Kind m_kind;
    QString m_file;
    model::Json m_document;
    int m_mode = 0;
};

} // namespace device
