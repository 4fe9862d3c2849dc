#pragma once

namespace model {
class EqBand;
}

namespace ui {

// What an EQ text input edits: the band of its bar, and the bar's way of reporting a change.
class EqEditTarget
{
public:
    virtual ~EqEditTarget() = default;
    [[nodiscard]] virtual model::EqBand *info() const = 0;
    virtual void emitChange() = 0;
};

} // namespace ui
