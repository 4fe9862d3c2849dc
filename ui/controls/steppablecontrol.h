#pragma once

#include <QString>

#include <optional>

namespace ui {

// What the wheel, the arrow keys and the value box need from a slider-like control. Values are
// in the control's stepping units: device units for most controls, slider units (which may hold
// a half unit) for the volume-with-polarity controls.
class SteppableControl
{
public:
    virtual ~SteppableControl() = default;

    // Inclusive bounds.
    [[nodiscard]] virtual double minimum() const = 0;
    [[nodiscard]] virtual double maximum() const = 0;
    [[nodiscard]] virtual double step() const { return 1; }
    [[nodiscard]] virtual double getCurrentValue() const = 0;
    // The value `delta` moves away; may lie outside the bounds (callers ignore such a result).
    [[nodiscard]] virtual double stepValue(int delta) const
    {
        return getCurrentValue() + delta * step();
    }
    // Takes the value and announces it to the owner.
    virtual void writeValue(double value) = 0;
    // Typed text as a stepping-unit value; nothing when the text is unreadable.
    [[nodiscard]] virtual std::optional<double> parseInput(const QString &text) const = 0;
    // A second state (mute, polarity) that Enter and Space flip, where the control shows one.
    [[nodiscard]] virtual bool hasToggle() const { return false; }
    virtual void toggle() { }

    [[nodiscard]] bool inRange(double value) const
    {
        return value >= minimum() && value <= maximum();
    }
};

} // namespace ui
