/*
 * Moves a frequency along a table of permitted entries. The track counts table codes, while
 * m_value holds the frequency in tenths of a hertz. Dragging, stepping and typing go through the
 * table, but setValue() keeps the given frequency, so the text can show one that lies between two
 * entries while the handle stands at the upper one.
 */
#include "ui/controls/freqslider.h"

#include "model/eq/eqformats.h"
#include "model/eq/eqtables.h"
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
#include <limits>

namespace ui {

namespace {

int codeOf(double frequency)
{
    // Rounding up keeps a fraction from being cut down to the entry below it. The bounds come
    // before the cast, since converting a double outside the integer's range is undefined.
    const double bounded = std::clamp(
        std::ceil(frequency), 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return std::min(
        model::codeFromFrequency(static_cast<std::int32_t>(bounded)), model::kLastFrequencyCode);
}

} // namespace

FreqSlider::FreqSlider(const QString &labelKey, Look look, QWidget *parent)
    : SliderControl(labelKey, Qt::Horizontal, parent)
    , m_unit(new QLabel(QStringLiteral("Hz"), this))
{
    track()->setFill(
        look == Look::Hpf ? SliderTrack::Fill::FromMinimum : SliderTrack::Fill::ToMaximum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TextScaledLayout::apply(this, layout, 0, ControlStyle::kPartGap);
    layout->addWidget(label());
    layout->addWidget(track(), 1);
    layout->addWidget(valueBox());
    layout->addWidget(m_unit);
    setRange(m_minimum, m_maximum);
    noTabIndex(this);
}

void FreqSlider::setRange(int minimum, int maximum)
{
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    // The track runs over codes, so neighbouring entries are one position apart, however many
    // hertz lie between them.
    track()->setRange(codeOf(m_minimum), codeOf(m_maximum));
    refresh();
}

void FreqSlider::setValue(int value)
{
    m_value = value;
    refresh();
}

QString FreqSlider::displayText() const
{
    return QString::fromStdString(model::formatFreq(m_value));
}

double FreqSlider::stepValue(int delta) const
{
    // The delta counts table entries. A frequency between two entries starts from the upper one,
    // so -1 leads to the entry just below it.
    return model::frequencyFromCode(model::codeFromFrequency(m_value) + delta);
}

void FreqSlider::writeValue(double value)
{
    m_value = static_cast<int>(std::lround(value));
    refresh();
    Q_EMIT valueChange(m_value);
}

std::optional<double> FreqSlider::parseInput(const QString &text) const
{
    const auto hertz = readNumber(text);
    if (!hertz)
        return std::nullopt;
    // Typed hertz become tenths before the table lookup: 31.5 is looked up as 315.
    return fromDeviceValue(*hertz * 10);
}

double FreqSlider::fromDeviceValue(double value) const
{
    // Between two table entries the upper one is taken.
    return model::frequencyFromCode(codeOf(value));
}

int FreqSlider::trackPosition() const
{
    return codeOf(m_value);
}

void FreqSlider::trackMoved(int position)
{
    writeValue(model::frequencyFromCode(position));
}

} // namespace ui
