/*
 * Holds a whole device value and shows it through an optional conversion function, with a second
 * function reading typed text back. Without them the plain number is shown and read. Owner calls
 * to setValue refresh silently, while track moves pass through writeValue, which rounds, refreshes
 * and emits valueChange. The track works directly in device units, so its positions need no
 * translation.
 */
#include "ui/controls/namedslider.h"

#include "ui/controls/notabindex.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/textscaledlayout.h"
#include "ui/controls/valuebox.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace ui {

NamedSlider::NamedSlider(const QString &labelKey, QWidget *parent)
    : SliderControl(labelKey, Qt::Horizontal, parent)
    , m_unit(new QLabel(this))
{
    track()->setRange(m_minimum, m_maximum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TextScaledLayout::apply(this, layout, 0);
    layout->addWidget(label());
    layout->addWidget(track(), 1);
    layout->addWidget(valueBox());
    layout->addWidget(m_unit);
    // An empty unit takes no room in the row; setUnit shows the label once there is text.
    m_unit->hide();
    noTabIndex(this);
    refresh();
}

void NamedSlider::setRange(int minimum, int maximum)
{
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    track()->setRange(m_minimum, m_maximum);
    refresh();
}

void NamedSlider::setStep(int step)
{
    // A step of zero or less becomes 1.
    m_step = std::max(1, step);
    track()->setGranularity(m_step);
}

void NamedSlider::setUnit(const QString &unit)
{
    m_unit->setText(unit);
    m_unit->setVisible(!unit.isEmpty());
}

QString NamedSlider::unit() const
{
    return m_unit->text();
}

void NamedSlider::setConvert(Convert convert)
{
    m_convert = std::move(convert);
    refresh();
}

void NamedSlider::setConvertBack(ConvertBack convertBack)
{
    m_convertBack = std::move(convertBack);
}

// With scale 0.1 and offset -10, device value 250 is shown as 15.0, and typing 15 gives (15 + 10)
// / 0.1 = 250. The two functions must stay inverses of each other.
void NamedSlider::setLinearDisplay(double scale, double offset, int decimals)
{
    m_convertBack = [scale, offset](const QString &text) -> std::optional<double> {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        // A zero scale shows the same number for every value, so there is nothing to convert back
        // to.
        if (!ok || scale == 0)
            return std::nullopt;
        return (number - offset) / scale;
    };
    setConvert([scale, offset, decimals](int value) {
        double shown = value * scale + offset;
        // Rounding errors can leave a tiny negative number where zero is meant, and it would be
        // printed with its sign.
        if (std::abs(shown) < 1e-9)
            shown = 0; // no "-0.0"
        return QString::number(shown, 'f', decimals);
    });
}

void NamedSlider::setValue(int value)
{
    m_value = value;
    refresh();
}

QString NamedSlider::displayText() const
{
    return m_convert ? m_convert(m_value) : QString::number(m_value);
}

double NamedSlider::shownFromDevice(double value) const
{
    if (!m_convert)
        return value;
    bool ok = false;
    // Goes through the displayed text, so the result carries the same rounding as the box. Text
    // that is not a number, such as a word for a special value, falls back to the device value.
    const double shown = m_convert(static_cast<int>(std::lround(value))).toDouble(&ok);
    return ok ? shown : value;
}

void NamedSlider::writeValue(double value)
{
    // Halves round away from zero: 12.5 is stored as 13.
    m_value = static_cast<int>(std::lround(value));
    refresh();
    Q_EMIT valueChange(m_value);
}

std::optional<double> NamedSlider::parseInput(const QString &text) const
{
    if (m_convertBack)
        return m_convertBack(text);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

void NamedSlider::trackMoved(int position)
{
    writeValue(position);
}

} // namespace ui
