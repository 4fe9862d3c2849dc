#pragma once

#include "ui/controls/slidercontrol.h"

class QLabel;

namespace ui {

// A filter frequency (tenths of a hertz): label, slider over the frequency table's codes, value
// box with the frequency's text ("OFF" outside the audible table range) and the unit "Hz". One
// step is one table entry; typed hertz snap up to the next table entry. The HPF look fills the
// track below the handle (the frequencies cut away), the LPF look above it. Owned by its panel;
// UI thread.
class FreqSlider : public SliderControl
{
    Q_OBJECT

public:
    enum class Look { Hpf, Lpf };

    explicit FreqSlider(const QString &labelKey, Look look = Look::Hpf, QWidget *parent = nullptr);

    // Bounds in tenths of a hertz; the subwoofer moves them with the other filter.
    void setRange(int minimum, int maximum);

    void setValue(int value) override;
    [[nodiscard]] int value() const override { return m_value; }
    [[nodiscard]] QString displayText() const override;
    // Hertz, as the box shows a frequency.
    [[nodiscard]] double shownFromDevice(double value) const override { return value / 10; }

    [[nodiscard]] double minimum() const override { return m_minimum; }
    [[nodiscard]] double maximum() const override { return m_maximum; }
    [[nodiscard]] double getCurrentValue() const override { return m_value; }
    [[nodiscard]] double stepValue(int delta) const override;
    void writeValue(double value) override;
    [[nodiscard]] std::optional<double> parseInput(const QString &text) const override;

protected:
    [[nodiscard]] double fromDeviceValue(double value) const override;
    [[nodiscard]] int trackPosition() const override;
    void trackMoved(int position) override;

private:
    int m_minimum = 100;
    int m_maximum = 220000;
    int m_value = 100;
    QLabel *m_unit;
};

} // namespace ui
