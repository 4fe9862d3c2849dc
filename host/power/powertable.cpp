/*
 * Maps a power setting and its data byte to a log line and an event name by scanning a constant
 * table from the top. A new reaction is a new row; the lookup itself holds no knowledge of
 * particular settings.
 */
#include "host/power/powertable.h"

#include <array>

namespace host {

namespace {

enum class DataMatch { Zero, One, NotZero, Any };

struct Row
{
    PowerSetting setting;
    DataMatch match;
    const char *logLine;
    const char *event;
};

// First matching row wins. A display state of 2 (dimmed) matches no row on purpose.
constexpr std::array kRows {
    Row { PowerSetting::ConsoleDisplayState, DataMatch::Zero, "Display turned off", "display_off" },
    Row { PowerSetting::ConsoleDisplayState, DataMatch::One, "Display turned on", "display_on" },
    Row { PowerSetting::SystemAwayMode, DataMatch::NotZero, "System entered away mode",
        "away_mode_on" },
    Row {
        PowerSetting::SystemAwayMode, DataMatch::Zero, "System exited away mode", "away_mode_off" },
    Row { PowerSetting::PowerSavingStatus, DataMatch::Any, "Power saving status changed",
        "power_saving_changed" },
};

bool matches(DataMatch match, quint8 data)
{
    switch (match) {
    case DataMatch::Zero:
        return data == 0;
    case DataMatch::One:
        return data == 1;
    case DataMatch::NotZero:
        return data != 0;
    case DataMatch::Any:
        return true;
    }
    // Reached only if match holds a value outside the enumerators.
    return false;
}

} // namespace

// Away mode with data 1 skips both display rows, matches NotZero and yields "away_mode_on"; with
// data 0 it goes one row further to "away_mode_off".
std::optional<PowerReaction> powerReaction(PowerSetting setting, quint8 data)
{
    for (const Row &row : kRows) {
        if (row.setting == setting && matches(row.match, data))
            return PowerReaction { QString::fromLatin1(row.logLine),
                QString::fromLatin1(row.event) };
    }
    return std::nullopt;
}

} // namespace host
