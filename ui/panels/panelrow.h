#pragma once

#include "ui/controls/freqslider.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/selector.h"

#include <QString>
#include <QStringList>

namespace ui {

// One declared control of a panel: what it is, what it is called, which field it edits and how
// its value reads. A panel is a table of these; PanelBuilder makes the widgets from them.
struct PanelRow
{
    enum class Kind {
        Named, // NamedSlider: range, step, unit, convert / convertBack
        Freq, // FreqSlider: range, freqLook
        Level, // DeVolumeSlider over a level field's `num` (slider units in range), and its
               // `phase` when `polarity` is set
        Choice, // Selector over a plain field: item i stores i
    };

    Kind kind = Kind::Named;
    // The control's own name (its label and accessible name); for a Choice the heading's key.
    QString labelKey;
    // The bound field of the active tree ("music.hpfFreq", "system.mic1Fbc").
    QString path;
    // Optional caption above the control ("hpf" above a frequency slider named "eq.freqDot").
    QString headingKey;
    int minimum = 0;
    int maximum = 100;
    int step = 1;
    QString unit;
    NamedSlider::Convert convert;
    NamedSlider::ConvertBack convertBack;
    FreqSlider::Look freqLook = FreqSlider::Look::Hpf;
    Qt::Orientation orientation = Qt::Horizontal;
    // Choice items as fixed captions, never looked up ("VOD", "OFF").
    QStringList captions;
    // Choice items as text keys, after any fixed captions ("eff.rev.room").
    QStringList itemKeys;
    // A Level row shows the polarity button and stores it in the level's `phase`.
    bool polarity = false;
    Selector::Look choiceLook = Selector::Look::Radio;
    // Takes no input while the sub control mode is auto EQ.
    bool disabledInAutoEq = false;
};

} // namespace ui
