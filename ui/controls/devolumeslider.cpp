/*
 * Couples a level slider, whose values run twice as fast above 100, with a polarity switch.
 * Stepping and the track work from m_units, while m_value is the whole number shown and announced.
 * setValue() derives the units from the value, writeValue() the value from the units. Only
 * writeValue() emits valueChange, so a value set by the owner is not echoed back.
 */
#include "ui/controls/devolumeslider.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/iconbutton.h"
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

namespace {

// The drawn track counts half slider units.
constexpr int kHalves = 2;

} // namespace

DeVolumeSlider::DeVolumeSlider(
    const QString &labelKey, Qt::Orientation orientation, QWidget *parent)
    : DeVolumeSlider(labelKey, orientation, Arrangement::Line, parent)
{ }

DeVolumeSlider::DeVolumeSlider(
    const QString &labelKey, Qt::Orientation orientation, Arrangement arrangement, QWidget *parent)
    : SliderControl(labelKey, orientation, parent)
    , m_arrangement(arrangement)
    , m_polarityButton(new IconButton(IconButton::Kind::Polarity, this))
{
    track()->setGranularity(kHalves);
    // The default 0 … 150 units become track positions 0 … 300.
    track()->setRange(m_minimum * kHalves, m_maximum * kHalves);

    QBoxLayout *layout = nullptr;
    // A horizontal slider ignores the arrangement; only a vertical one moves its label to the
    // bottom for Record.
    if (orientation == Qt::Horizontal) {
        layout = new QHBoxLayout(this);
        layout->addWidget(label());
        layout->addWidget(track(), 1);
        layout->addWidget(m_polarityButton);
        layout->addWidget(valueBox());
    } else if (arrangement == Arrangement::Line) {
        layout = new QVBoxLayout(this);
        layout->addWidget(label(), 0, Qt::AlignHCenter);
        layout->addWidget(track(), 1, Qt::AlignHCenter);
        layout->addWidget(m_polarityButton, 0, Qt::AlignHCenter);
        layout->addWidget(valueBox(), 0, Qt::AlignHCenter);
    } else {
        layout = new QVBoxLayout(this);
        layout->addWidget(track(), 1, Qt::AlignHCenter);
        layout->addWidget(m_polarityButton, 0, Qt::AlignHCenter);
        layout->addWidget(valueBox(), 0, Qt::AlignHCenter);
        layout->addWidget(label(), 0, Qt::AlignHCenter);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    TextScaledLayout::apply(this, layout, 0, ControlStyle::kPartGap);
    connect(m_polarityButton, &QAbstractButton::clicked, this, [this] {
        // setPhase() emits nothing, so the user's flip is announced separately, after m_phase has
        // its new value.
        setPhase(m_phase == 0 ? 1 : 0);
        Q_EMIT phaseChange(m_phase);
    });
    noTabIndex(this);
    refresh();
}

double DeVolumeSlider::valueFromUnits(double units)
{
    // 125 units give 100 + 25 * 2 = 150. Both branches meet at 100, so the value does not jump
    // there.
    return units <= 100 ? units : 100 + (units - 100) * 2;
}

double DeVolumeSlider::unitsFromValue(double value)
{
    // The exact inverse of valueFromUnits(); an odd value such as 151 gives the fraction 125.5.
    return value <= 100 ? value : 100 + (value - 100) / 2;
}

void DeVolumeSlider::setRange(int minimum, int maximum)
{
    // Bounds given in reverse are put in order. The current value is not clamped here.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    track()->setRange(m_minimum * kHalves, m_maximum * kHalves);
    refresh();
}

void DeVolumeSlider::setPhase(int phase)
{
    // Any phase other than 0 counts as negative.
    m_phase = phase == 0 ? 0 : 1;
    m_polarityButton->setOn(m_phase == 1);
}

void DeVolumeSlider::setPolarityVisible(bool visible)
{
    m_polarityVisible = visible;
    m_polarityButton->setVisible(visible);
}

void DeVolumeSlider::setValue(int value)
{
    m_value = value;
    m_units = unitsFromValue(value);
    refresh();
}

QString DeVolumeSlider::displayText() const
{
    return QString::number(m_value);
}

void DeVolumeSlider::writeValue(double units)
{
    // The units stay unrounded while the value is rounded: 100.25 units mean 100.5, announced as
    // 101.
    m_units = units;
    m_value = static_cast<int>(std::lround(valueFromUnits(units)));
    refresh();
    Q_EMIT valueChange(m_value);
}

std::optional<double> DeVolumeSlider::parseInput(const QString &text) const
{
    const auto number = readNumber(text);
    if (!number)
        return std::nullopt;
    // The user types a value, but writeValue() takes units: 150 becomes 125. Bounds are not
    // checked here.
    return unitsFromValue(*number);
}

bool DeVolumeSlider::hasToggle() const
{
    // The record send's polarity button is for the mouse only.
    return m_polarityVisible && m_arrangement == Arrangement::Line;
}

void DeVolumeSlider::toggle()
{
    setPhase(m_phase == 0 ? 1 : 0);
    Q_EMIT phaseChange(m_phase);
}

int DeVolumeSlider::trackPosition() const
{
    // Rounds to the nearest half unit for drawing only; 100.5 units lie at position 201.
    return static_cast<int>(std::lround(m_units * kHalves));
}

void DeVolumeSlider::trackMoved(int position)
{
    // The cast keeps the half: position 201 gives 100.5, where an integer division would give 100.
    writeValue(static_cast<double>(position) / kHalves);
}

} // namespace ui
