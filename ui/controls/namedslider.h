#pragma once

#include "ui/controls/slidercontrol.h"

#include <functional>

namespace model {
struct FieldEntry;
} // namespace model

namespace ui {

// A labelled slider with a unit: label, slider from minimum to maximum in steps of `step`,
// editable value box showing convert(value) (or the plain number), and the unit ("ms", "%",
// "dBu", never looked up); setField() takes all of them from the field catalogue. convertBack reads
// typed text into device units; a result between two steps is not rounded to a step (the nearest
// whole device unit is announced). Owned by its panel; UI thread.
class NamedSlider : public SliderControl
{
    Q_OBJECT

public:
    using Convert = std::function<QString(int value)>;
    // Nothing for unreadable text.
    using ConvertBack = std::function<std::optional<double>(const QString &text)>;

    explicit NamedSlider(const QString &labelKey, QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setStep(int step);
    void setUnit(const QString &unit);
    [[nodiscard]] QString unit() const;
    void setConvert(Convert convert);
    void setConvertBack(ConvertBack convertBack);
    // Range, step, unit and both conversions of a field of the catalogue
    // (model/params/fieldcatalogue.h).
    void setField(const model::FieldEntry &field);

    void setValue(int value) override;
    [[nodiscard]] int value() const override { return m_value; }
    [[nodiscard]] QString displayText() const override;
    [[nodiscard]] double shownFromDevice(double value) const override;

    [[nodiscard]] double minimum() const override { return m_minimum; }
    [[nodiscard]] double maximum() const override { return m_maximum; }
    [[nodiscard]] double step() const override { return m_step; }
    [[nodiscard]] double getCurrentValue() const override { return m_value; }
    void writeValue(double value) override;
    [[nodiscard]] std::optional<double> parseInput(const QString &text) const override;

protected:
    [[nodiscard]] int trackPosition() const override { return m_value; }
    void trackMoved(int position) override;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_step = 1;
    int m_value = 0;
    Convert m_convert;
    ConvertBack m_convertBack;
    class QLabel *m_unit;
};

} // namespace ui
