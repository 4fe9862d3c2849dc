#pragma once

#include "ui/controls/slidercontrol.h"

#include <optional>

namespace ui {

class IconButton;

// The plain volume slider: label, slider, value box (shown, not editable) and, when mutable, a
// mute button. A press on the track moves one step towards the pointer instead of jumping.
// With limits every written value is clamped to them before it is shown and announced.
// Owned by its panel; UI thread.
class VolumeSlider : public SliderControl
{
    Q_OBJECT

public:
    explicit VolumeSlider(const QString &labelKey, Qt::Orientation orientation = Qt::Horizontal,
        QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    // Once limits are in place, a changed upper limit writes the current value again on the next
    // turn of the event loop, so that lowering it pulls a higher value down to it.
    void setLimits(int limitMin, int limitMax);
    void setLimitMax(int limitMax);
    [[nodiscard]] std::optional<int> limitMax() const;
    void setMutable(bool canMute);
    [[nodiscard]] bool isMutable() const { return m_mutable; }
    // From the owner; shown, not announced.
    void setMute(bool mute);
    [[nodiscard]] bool isMuted() const { return m_mute; }
    [[nodiscard]] IconButton *muteButton() const { return m_muteButton; }

    void setValue(int value) override;
    [[nodiscard]] int value() const override { return m_value; }
    [[nodiscard]] QString displayText() const override;

    [[nodiscard]] double minimum() const override { return m_minimum; }
    [[nodiscard]] double maximum() const override { return m_maximum; }
    [[nodiscard]] double getCurrentValue() const override { return m_value; }
    void writeValue(double value) override;
    [[nodiscard]] std::optional<double> parseInput(const QString &text) const override;
    [[nodiscard]] bool hasToggle() const override { return m_mutable; }
    void toggle() override;

Q_SIGNALS:
    void muteChange(bool mute);

protected:
    [[nodiscard]] int trackPosition() const override { return m_value; }
    void trackMoved(int position) override;

private:
    void trackStep(int direction);

    int m_minimum = 0;
    int m_maximum = 80;
    int m_value = 0;
    bool m_hasLimits = false;
    int m_limitMin = 0;
    int m_limitMax = 80;
    bool m_mute = false;
    bool m_mutable = false;
    IconButton *m_muteButton;
};

} // namespace ui
