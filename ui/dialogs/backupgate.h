#pragma once

#include "device/session/backupbeforeaction.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace ui {

class Platform;

// The step before a flow's first write: makes the automatic backup, and when none can be made
// asks whether to go on without one (default No), naming why. True: go on. Without a backup
// service (nothing composed one) the flow goes on as before.
[[nodiscard]] QCoro::Task<bool> backUpOrAsk(device::BackupBeforeAction *backups, Platform &platform,
    QPointer<QWidget> parent, QString action, std::optional<int> storedMode = std::nullopt);

} // namespace ui
