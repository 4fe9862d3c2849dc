#pragma once

#include <QString>

#include <functional>

namespace ui {

// What a channel panel offers the bottom bar at its foot: its bypass switch, the reset of its
// equalizer and filters, and its edit history. A panel implements it and outlives its bar.
class BottomBarHost
{
public:
    virtual ~BottomBarHost() = default;

    [[nodiscard]] virtual bool isBypass() const = 0;
    virtual void setBypass(bool bypass) = 0;
    virtual void resetFrequencies() = 0;
    // What Reset replaces, for the question asked first (our addition): the channel's name,
    // its band count and how many of its bands differ from their defaults. A host that cannot
    // tell gives an empty name.
    struct ResetScope
    {
        QString channel;
        int bands = 0;
        int changed = 0;
    };
    [[nodiscard]] virtual ResetScope resetScope() const { return {}; }
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Whether undo and redo have anything to do; a host without a history says yes to both.
    [[nodiscard]] virtual bool canUndo() const { return true; }
    [[nodiscard]] virtual bool canRedo() const { return true; }
    // Called whenever canUndo() or canRedo() may have changed; one listener, an empty one
    // removes it. By value: the overrides keep it; only this default drops it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void setHistoryListener(std::function<void()> listener) { (void)listener; }
};

} // namespace ui
