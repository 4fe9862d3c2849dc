#pragma once

#include "ui/controls/freqslider.h"
#include "ui/panels/panelrow.h"

#include <QString>

class QWidget;

namespace ui {

class PanelBuilder;

// The control rows the output panels share: channel volumes with their mute fields, and the
// filter groups (heading, slope list, frequency) that refuse input in auto EQ mode. Their delays
// are plain rows (the catalogue reads them in milliseconds), their mix levels rows::Level rows.
class OutputRows
{
public:
    // A channel volume with its mute button on a `system` mute field.
    [[nodiscard]] static PanelRow volume(const QString &path, const QString &mutePath);

    struct Filter
    {
        QString slopePath; // "lr.hpfSlope"
        QString freqPath; // "lr.hpfFreq"
        FreqSlider::Look look = FreqSlider::Look::Hpf;
    };
    // The heading (the slope field's caption) over the slope list and the frequency slider, as
    // one area that refuses input while the sub control mode is auto EQ.
    [[nodiscard]] static QWidget *filterGroup(PanelBuilder &builder, const Filter &filter);
};

} // namespace ui
