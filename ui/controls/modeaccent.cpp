/*
 * Picks one accent for the mode and sets it on the matching sliders at any depth.
 */
#include "ui/controls/modeaccent.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/freqslider.h"

namespace ui {

void applyModeAccent(QWidget *panel, bool dance)
{
    const QColor accent = dance ? ControlStyle::kDanceAccent : ControlStyle::kAccent;
    for (SliderControl *control : panel->findChildren<SliderControl *>()) {
        // The casts match subclasses too, so a RecSlider also takes the accent.
        if (qobject_cast<FreqSlider *>(control) || qobject_cast<DeVolumeSlider *>(control))
            control->setAccentColor(accent);
    }
}

} // namespace ui
