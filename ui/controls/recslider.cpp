#include "ui/controls/recslider.h"

#include "ui/controls/slidertrack.h"

namespace ui {

RecSlider::RecSlider(const QString &labelKey, QWidget *parent)
    : DeVolumeSlider(labelKey, Qt::Vertical, Arrangement::Record, parent)
{
    // The track counts half units: 100 positions are 50 slider units.
    track()->setScale(SliderTrack::Scale { 100, 20,
        { QStringLiteral("0"), QString(), QStringLiteral("100"), QStringLiteral("200") } });
}

} // namespace ui
