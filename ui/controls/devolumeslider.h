#pragma once

#include "ui/controls/slidercontrol.h"

namespace ui {

class IconButton;

// A level with a polarity switch: label, slider, polarity button (plus or minus), editable value
// box. The slider moves in slider units s and the value v follows from them: v = s up to 100,
// above that 100 + 2 (s - 100), so units 0 … 150 give values 0 … 200.
//
// A typed odd value above 100 lands between two slider units (101 is 100.5 units). The stepping
// value is therefore a double of slider units, and the drawn track counts half units (its
// positions are twice the slider units, and a drag lands on whole units only), so such a value
// is shown exactly where it lies. Owned by its panel; UI thread.
class DeVolumeSlider : public SliderControl
{
    Q_OBJECT

public:
    explicit DeVolumeSlider(const QString &labelKey, Qt::Orientation orientation = Qt::Vertical,
        QWidget *parent = nullptr);

    [[nodiscard]] static double valueFromUnits(double units);
    [[nodiscard]] static double unitsFromValue(double value);

    // Bounds of the slider units (default 0 … 150; 80 or any bound up to 100 keeps v = s).
    void setRange(int minimum, int maximum);
    // 0 positive, 1 negative; from the owner, shown, not announced.
    void setPhase(int phase);
    [[nodiscard]] int phase() const { return m_phase; }
    // The makeup gain shows no polarity button (and Enter or Space then flip nothing).
    void setPolarityVisible(bool visible);
    [[nodiscard]] IconButton *polarityButton() const { return m_polarityButton; }

    void setValue(int value) override;
    [[nodiscard]] int value() const override { return m_value; }
    [[nodiscard]] QString displayText() const override;
    [[nodiscard]] double deviceMinimum() const override { return valueFromUnits(m_minimum); }
    [[nodiscard]] double deviceMaximum() const override { return valueFromUnits(m_maximum); }

    [[nodiscard]] double minimum() const override { return m_minimum; }
    [[nodiscard]] double maximum() const override { return m_maximum; }
    [[nodiscard]] double getCurrentValue() const override { return m_units; }
    void writeValue(double units) override;
    [[nodiscard]] std::optional<double> parseInput(const QString &text) const override;
    [[nodiscard]] bool hasToggle() const override;
    void toggle() override;

Q_SIGNALS:
    void phaseChange(int phase);

protected:
    enum class Arrangement { Line, Record };
    DeVolumeSlider(const QString &labelKey, Qt::Orientation orientation, Arrangement arrangement,
        QWidget *parent);

    [[nodiscard]] double fromDeviceValue(double value) const override
    {
        return unitsFromValue(value);
    }
    [[nodiscard]] int trackPosition() const override;
    void trackMoved(int position) override;

private:
    int m_minimum = 0;
    int m_maximum = 150;
    double m_units = 0;
    int m_value = 0;
    int m_phase = 0;
    bool m_polarityVisible = true;
    Arrangement m_arrangement;
    IconButton *m_polarityButton;
};

} // namespace ui
