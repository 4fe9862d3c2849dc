#pragma once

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
    virtual void undo() = 0;
    virtual void redo() = 0;
};

} // namespace ui
