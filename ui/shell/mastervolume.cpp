/*
 * Ties three field bindings to one slider. The slider's signals write the volume and mute fields,
 * and a binding's change signal runs the method that copies its field back to the slider. The
 * limit field is only read here.
 */
#include "ui/shell/mastervolume.h"

#include "device/session/fieldbinding.h"
#include "ui/controls/volumeslider.h"

#include <QVBoxLayout>

#include <algorithm>

namespace ui {

MasterVolume::MasterVolume(device::SessionTrees &trees, const Fields &fields, QWidget *parent)
    : QWidget(parent)
    , m_volume(new device::FieldBinding(trees, QString::fromLatin1(fields.volume), this))
    , m_muted(new device::FieldBinding(trees, QString::fromLatin1(fields.mute), this))
    , m_limit(new device::FieldBinding(trees, QString::fromLatin1(fields.limit), this))
    , m_slider(new VolumeSlider(QString::fromLatin1(fields.labelKey), Qt::Vertical, this))
{
    setObjectName(QString::fromLatin1(fields.volume));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider);
    m_slider->setRange(0, kTrackMax);
    m_slider->setMutable(true);
    // The slider is filled before any signal is connected, so the first values are not written
    // back to the fields. The limit goes in ahead of the volume it bounds.
    showLimit();
    showVolume();
    showMute();

    connect(m_slider, &VolumeSlider::valueChange, m_volume, &device::FieldBinding::setValue);
    connect(m_slider, &VolumeSlider::muteChange, this,
        [this](bool mute) { m_muted->setValue(mute ? 1 : 0); });
    connect(m_volume, &device::FieldBinding::changed, this, &MasterVolume::showVolume);
    connect(m_muted, &device::FieldBinding::changed, this, &MasterVolume::showMute);
    connect(m_limit, &device::FieldBinding::changed, this, &MasterVolume::showLimit);
}

void MasterVolume::showVolume()
{
    m_slider->setValue(m_volume->value());
}

void MasterVolume::showMute()
{
    m_slider->setMute(m_muted->value() != 0);
}

void MasterVolume::showLimit()
{
    // A field value of 100 gives a limit of 80, and -5 gives 0.
    m_slider->setLimitMax(std::clamp(m_limit->value(), 0, kTrackMax));
}

} // namespace ui
