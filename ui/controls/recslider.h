#pragma once

#include "ui/controls/devolumeslider.h"

namespace ui {

// A record send level: the value and polarity model of DeVolumeSlider, upright, with a scale
// (major ticks every 50 slider units, minor ticks every 10, labels 0, 100 and 200 at the values
// they mark) and, beneath the slider, the polarity button, the editable value box and the name.
// Enter and Space flip nothing here. Owned by the record dialog; UI thread.
class RecSlider : public DeVolumeSlider
{
    Q_OBJECT

public:
    explicit RecSlider(const QString &labelKey, QWidget *parent = nullptr);
};

} // namespace ui
