#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace host {

// The power settings whose changes the host passes on to the UI.
enum class PowerSetting { ConsoleDisplayState, SystemAwayMode, PowerSavingStatus };

// What one notification produces: an info line for the log and the host event's name.
struct PowerReaction
{
    QString logLine;
    QString event;

    friend bool operator==(const PowerReaction &, const PowerReaction &) = default;
};

// Looks a notification up by its setting and the first byte of its data; nothing for values
// that are deliberately ignored (a dimmed display).
std::optional<PowerReaction> powerReaction(PowerSetting setting, quint8 data);

} // namespace host
