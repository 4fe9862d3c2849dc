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
        Volume, // VolumeSlider (range), with a mute button on mutePath when that is given
        DropDown, // SlopeDropDown over a plain field: entry i stores i (captions)
        Toggle, // ToggleItem over a 0/1 field: checked stores 1, or 0 when inverted
    };

    Kind kind = Kind::Named;
    // The control's own name (its label and accessible name); for a Choice or a DropDown the
    // heading's key.
    QString labelKey;
    // A Freq row without a label of its own: the key of its accessible name (its group's heading).
    QString accessibleKey;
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
    // Choice and DropDown items as fixed captions, never looked up ("VOD", "OFF").
    QStringList captions;
    // Choice items as text keys, after any fixed captions ("eff.rev.room").
    QStringList itemKeys;
    // Level: the polarity button is shown and writes the level's `phase`.
    bool polarity = false;
    // Volume: the `system` mute field its mute button stores 1 (muted) or 0 in.
    QString mutePath;
    // Toggle: checked while the field holds 0 (checking stores 0, unchecking 1).
    bool inverted = false;
    Selector::Look choiceLook = Selector::Look::Radio;
    // Takes no input while the sub control mode is auto EQ.
    bool disabledInAutoEq = false;

    // The rows several panels declare alike; a panel sets any further member on the returned row.
    // A slider's minimum and maximum are the field's own (model/params/fieldcatalogue.h), so the
    // screens and the tool keep every field within the same range.
    // A NamedSlider over the field's range, its value followed by the unit.
    [[nodiscard]] static PanelRow named(QString labelKey, QString path, QString unit = {});
    // A FreqSlider of the look's filter, its handle kept within the field's range.
    [[nodiscard]] static PanelRow frequency(QString labelKey, QString path, FreqSlider::Look look);
    // A level from 0 to maximum slider units with its polarity button.
    [[nodiscard]] static PanelRow level(QString labelKey, QString path, int maximum = 150);
    // A Selector of fixed captions under a heading of its own name.
    [[nodiscard]] static PanelRow choice(QString labelKey, QString path, QStringList captions);
    // Sets minimum and maximum from the field table; false when the table has no row for the path.
    bool takeFieldRange();
};

} // namespace ui
