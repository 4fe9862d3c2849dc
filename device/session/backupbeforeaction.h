#pragma once

#include "device/result.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace device {

// Saves what the processor holds before an action replaces it (a preset load, a Read of a
// mode, a Write over a stored mode, a copy of a family, a room-EQ import, a channel's reset, a
// firmware flash, a restore). The window's flows and the compare's apply call it just before
// their first write; what it saves, where and under which name is its own business.
class BackupBeforeAction
{
public:
    virtual ~BackupBeforeAction() = default;

    // `action` names what follows in the backup's name ("preset-load", "write-mode", "restore");
    // `storedMode` is the stored mode a Write is about to replace (that mode is saved instead of
    // the running one). The path of the backup made, or why none could be.
    [[nodiscard]] virtual QCoro::Task<Result<QString>> backUp(
        QString action, std::optional<int> storedMode = std::nullopt)
        = 0;
};

} // namespace device
