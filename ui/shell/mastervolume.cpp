/*
 * Sets up one slider from four names, taking its range from the volume field before binding the
 * limit and then the volume with its mute.
 */
#include "ui/shell/mastervolume.h"

#include "ui/controls/volumeslider.h"
#include "ui/panels/fieldbind.h"

#include <QVBoxLayout>

#include <algorithm>

namespace ui {

MasterVolume::MasterVolume(device::SessionTrees &trees, const Fields &fields, QWidget *parent)
    : QWidget(parent)
    , m_slider(new VolumeSlider(QString::fromLatin1(fields.labelKey), Qt::Vertical, this))
{
    const QString volume = QString::fromLatin1(fields.volume);
    setObjectName(volume);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider);
    takeFieldRange(m_slider, volume);
    const int top = fieldMaximum(volume);
    // The limit field may not leave the slider's range: with a top of 100, 120 becomes 100 and -5
    // becomes 0.
    bind(m_slider, trees, QString::fromLatin1(fields.limit),
        [slider = m_slider, top](int limit) { slider->setLimitMax(std::clamp(limit, 0, top)); });
    bind(m_slider, trees, volume, QString::fromLatin1(fields.mute));
}

} // namespace ui
