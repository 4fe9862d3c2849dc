#include "ui/controls/slidercontrol.h"

#include "ui/controls/controlaccessibility.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/keyboardstepping.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/valuebox.h"
#include "ui/controls/wheelstepping.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace ui {

SliderControl::SliderControl(const QString &labelKey, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_labelKey(labelKey)
    , m_accent(ControlStyle::kAccent)
    , m_label(new QLabel(this))
    , m_track(new SliderTrack(orientation, this))
    , m_valueBox(new ValueBox(*this, this, this))
{
    installControlAccessibility();
    new WheelStepping(this, *this);
    new KeyboardStepping(this, *this);
    connect(m_track, &SliderTrack::moved, this, [this](int position) { trackMoved(position); });
    retranslate();
}

void SliderControl::setLabelKey(const QString &key)
{
    m_labelKey = key;
    retranslate();
}

void SliderControl::setAccentColor(const QColor &color)
{
    m_accent = color;
    m_track->setAccentColor(color);
}

void SliderControl::setValueAsEdit(double deviceValue)
{
    const double value = std::clamp(fromDeviceValue(deviceValue), minimum(), maximum());
    if (value != getCurrentValue())
        writeValue(value);
}

void SliderControl::refresh()
{
    m_track->setPosition(trackPosition());
    m_valueBox->showValueText(displayText());
}

void SliderControl::retranslate()
{
    const QString shown = m_labelKey.isEmpty() ? QString() : text::text(m_labelKey);
    m_label->setText(shown);
    m_label->setVisible(!shown.isEmpty());
    setAccessibleName(shown);
    m_valueBox->setAccessibleName(shown);
}

void SliderControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace ui
