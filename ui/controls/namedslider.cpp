/*
 * Keeps one whole number in device units and shows it through an optional conversion to text. A
 * track movement passes through trackMoved() to writeValue(), which stores, refreshes and emits
 * valueChange; setValue() stores and refreshes without a signal. Setters that alter the shown text
 * or the range also call refresh().
 */
#include "ui/controls/namedslider.h"

#include "model/params/fieldcatalogue.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/notabindex.h"
#include "ui/controls/numbertext.h"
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
    TextScaledLayout::apply(this, layout, 0, ControlStyle::kPartGap);
    layout->addWidget(label());
    layout->addWidget(track(), 1);
    layout->addWidget(valueBox());
    layout->addWidget(m_unit);
    m_unit->hide();
    // Runs after the parts have been created, since it looks for them among the children.
    noTabIndex(this);
    refresh();
}

// Bounds may come in either order: setRange(10, -20) gives -20 to 10.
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

void NamedSlider::setField(const model::FieldEntry &field)
{
    // A field without limits leaves the present range in place.
    if (field.limits)
        setRange(field.limits->minimum, field.limits->maximum);
    setStep(field.step);
    setUnit(QString::fromUtf8(field.unit.data(), static_cast<qsizetype>(field.unit.size())));
    // The lambdas hold their own copy of the field, so they stay valid after the caller's entry is
    // gone.
    m_convertBack = [field](const QString &text) -> std::optional<double> {
        const auto number = readNumber(text);
        return number ? field.storedFromShown(*number) : std::nullopt;
    };
    // Comes last because it refreshes, by which time range, step and unit are those of the field.
    setConvert([field](int value) { return QString::fromStdString(field.shown(value).text); });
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
    // The number is read back out of the converted text; where that text is no number, such as a
    // word, the device value is returned instead.
    const auto shown = readNumber(m_convert(static_cast<int>(std::lround(value))));
    return shown ? *shown : value;
}

void NamedSlider::writeValue(double value)
{
    // Rounds to the nearest whole unit, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    m_value = static_cast<int>(std::lround(value));
    refresh();
    Q_EMIT valueChange(m_value);
}

std::optional<double> NamedSlider::parseInput(const QString &text) const
{
    if (m_convertBack)
        return m_convertBack(text);
    return readNumber(text);
}

void NamedSlider::trackMoved(int position)
{
    writeValue(position);
}

} // namespace ui
