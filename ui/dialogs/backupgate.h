#pragma once

#include "device/session/backupbeforeaction.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace device {
class DeviceService;
}

namespace ui {

class Platform;

// The step before a flow's first write: makes the automatic backup, and when none can be made
// asks whether to go on without one (default No), naming why. True: go on. Without a backup
// service (nothing composed one) the flow goes on as before.
[[nodiscard]] QCoro::Task<bool> backUpOrAsk(device::BackupBeforeAction *backups, Platform &platform,
    QPointer<QWidget> parent, QString action, std::optional<int> storedMode = std::nullopt);

// The same step as a flow is given it: backUpOrAsk with the session's backups (looked up when
// the step runs), the platform and the window the question goes over.
using BackupGate = std::function<QCoro::Task<bool>(QString action, std::optional<int> storedMode)>;
[[nodiscard]] BackupGate backupGateOf(
    device::DeviceService &service, Platform &platform, const QPointer<QWidget> &parent);

} // namespace ui
