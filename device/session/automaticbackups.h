#pragma once

#include "device/session/backupbeforeaction.h"
#include "model/backups/backupstore.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace device {

class DeviceService;
class RequestEngine;

// The window's automatic backups: both families of what the processor holds, saved as a preset
// file in the backup folder, named after the clock, the unit and the action, and the folder
// pruned after each save. A preset file holds the two families only, so the speaker names and
// slots the session read are not part of a backup.
//
// What is saved: for a stored mode (a Write is about to replace it) that mode's two sets, read
// from the processor into trees of their own, so neither what plays nor what the screens show
// changes. Otherwise the running mode: the session's trees while they are known to hold what
// the processor holds — from a synchronisation that succeeded until the next one begins or
// fails, the link is lost, a field write fails or a block write fails its read-back — and else
// the running mode's two sets read afresh the same way.
//
// One per session, owned by the device service; UI thread only. The engine may be null (a
// field write that fails then goes unnoticed, so the trees are trusted until the next
// synchronisation only).
class AutomaticBackups : public QObject, public BackupBeforeAction
{
    Q_OBJECT

public:
    // The unit's name in a backup's name ("simulator", "192.168.1.20:5000").
    using UnitName = std::function<QString()>;

    struct Options
    {
        // Unset: no folder could be found, and every backup fails saying so.
        std::optional<std::filesystem::path> folder;
        model::BackupClock clock;
        UnitName unit;
        model::BackupRetention retention;
    };

    AutomaticBackups(
        DeviceService &service, RequestEngine *engine, Options options, QObject *parent = nullptr);

    // $XDG_DATA_HOME/mz350/backups or ~/.local/share/mz350/backups, from this process's
    // environment.
    [[nodiscard]] static std::optional<std::filesystem::path> folderOfEnvironment();
    // The unit's name as the backups write it, for telling its backups from others'.
    [[nodiscard]] std::string unitName() const;
    [[nodiscard]] const std::optional<std::filesystem::path> &folder() const
    {
        return m_options.folder;
    }

    // True while the session's trees are known to hold what the processor holds.
    [[nodiscard]] bool treesMatchProcessor() const { return m_trusted; }

    // Errors: "not connected", the link's error of a read, the safe save's error; a failed
    // pruning is only logged.
    [[nodiscard]] QCoro::Task<Result<QString>> backUp(
        QString action, std::optional<int> storedMode = std::nullopt) override;

private:
    void onSynchronisation(const QString &state);

    QPointer<DeviceService> m_service;
    Options m_options;
    bool m_trusted = false;
};

} // namespace device
