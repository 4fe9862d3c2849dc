/*
 * Holds a whole-number volume and passes changes between the track, the mute button and the owner.
 * Track moves and steps end in writeValue(), which rounds, clamps to the limits if there are any,
 * refreshes and emits valueChange; setValue() only stores and refreshes. The range sets the ends
 * of the track while the limits bound what is written, and the two are kept apart.
 */
#include "ui/controls/volumeslider.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/iconbutton.h"
#include "ui/controls/notabindex.h"
#include "ui/controls/numbertext.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/textscaledlayout.h"
#include "ui/controls/valuebox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ui {

VolumeSlider::VolumeSlider(const QString &labelKey, Qt::Orientation orientation, QWidget *parent)
    : SliderControl(labelKey, orientation, parent)
    , m_muteButton(new IconButton(IconButton::Kind::Mute, this))
{
    track()->setRange(m_minimum, m_maximum);
    track()->setClickMode(SliderTrack::ClickMode::StepTowardsPointer);
    valueBox()->setEditable(false);
    m_muteButton->hide();

    // The two branches have different pointer types, so each is cast to the common base for the
    // conditional to compile.
    auto *layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                                 : static_cast<QBoxLayout *>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    TextScaledLayout::apply(this, layout, 0, ControlStyle::kPartGap);
    if (orientation == Qt::Horizontal) {
        layout->addWidget(label());
        layout->addWidget(track(), 1);
        layout->addWidget(valueBox());
        layout->addWidget(m_muteButton);
    } else {
        // Upright: the slider on top, its number, the mute button and the name beneath.
        layout->addWidget(track(), 1, Qt::AlignHCenter);
        layout->addWidget(valueBox(), 0, Qt::AlignHCenter);
        layout->addWidget(m_muteButton, 0, Qt::AlignHCenter);
        layout->addWidget(label(), 0, Qt::AlignHCenter);
    }
    connect(track(), &SliderTrack::stepRequested, this, &VolumeSlider::trackStep);
    connect(m_muteButton, &QAbstractButton::clicked, this, &VolumeSlider::toggle);
    noTabIndex(this);
    refresh();
}

void VolumeSlider::setRange(int minimum, int maximum)
{
    // Takes the ends in either order: setRange(80, 0) gives 0 to 80.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    track()->setRange(m_minimum, m_maximum);
    refresh();
}

void VolumeSlider::setLimits(int limitMin, int limitMax)
{
    // The first limits take effect from the next write; later calls go through setLimitMax(),
    // which schedules a write if the upper limit differs.
    const bool first = !m_hasLimits;
    m_hasLimits = true;
    m_limitMin = limitMin;
    if (first)
        m_limitMax = limitMax;
    else
        setLimitMax(limitMax);
}

void VolumeSlider::setLimitMax(int limitMax)
{
    if (!m_hasLimits) {
        // Cannot loop: without limits, setLimits() takes its first-call branch and does not come
        // back here.
        setLimits(0, limitMax);
        return;
    }
    if (limitMax == m_limitMax)
        return;
    m_limitMax = limitMax;
    // Reads m_value when it runs, not now: with 60 current and the limit lowered to 40, it writes
    // and announces 40. Passing this as context drops the call if the slider is destroyed first.
    QTimer::singleShot(0, this, [this] { writeValue(m_value); });
}

std::optional<int> VolumeSlider::limitMax() const
{
    if (!m_hasLimits)
        return std::nullopt;
    return m_limitMax;
}

void VolumeSlider::setMutable(bool canMute)
{
    m_mutable = canMute;
    m_muteButton->setVisible(canMute);
}

void VolumeSlider::setMute(bool mute)
{
    m_mute = mute;
    m_muteButton->setOn(mute);
    track()->setMuted(mute);
}

void VolumeSlider::setValue(int value)
{
    m_value = value;
    refresh();
}

QString VolumeSlider::displayText() const
{
    return QString::number(m_value);
}

void VolumeSlider::writeValue(double value)
{
    // Halves round away from zero: 12.5 becomes 13.
    int next = static_cast<int>(std::lround(value));
    if (m_hasLimits)
        next = std::clamp(next, m_limitMin, m_limitMax);
    m_value = next;
    refresh();
    // Announced even when the value is unchanged.
    Q_EMIT valueChange(next);
}

std::optional<double> VolumeSlider::parseInput(const QString &text) const
{
    return readNumber(text);
}

void VolumeSlider::toggle()
{
    if (!m_mutable)
        return;
    setMute(!m_mute);
    Q_EMIT muteChange(m_mute);
}

void VolumeSlider::trackMoved(int position)
{
    writeValue(position);
}

void VolumeSlider::trackStep(int direction)
{
    const double next = stepValue(direction);
    // With limits, a step past the end is still written and writeValue() clamps it; without them
    // it is dropped.
    if (m_hasLimits || inRange(next))
        writeValue(next);
}

} // namespace ui
