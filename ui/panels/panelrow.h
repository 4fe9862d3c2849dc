#pragma once

#include "model/params/fieldcatalogue.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/selector.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

class QWidget;

namespace device {
class SessionTrees;
} // namespace device

namespace ui {

class BoundControl;
class DeVolumeSlider;
class NamedSlider;
class SlopeDropDown;
class ToggleItem;
class VolumeSlider;

struct PanelRow;

// The kinds of control a panel row makes. What the field is — caption, range, step, unit, how
// its value reads, a choice's captions, an inverted toggle — comes from the field catalogue
// (model/params/fieldcatalogue.h); a kind holds only look. Each makes its control for a row and
// binds it to the row's field (ui/panels/fieldbind.h), which then shows and accents it.
namespace rows {

// A NamedSlider: label, slider, value box and unit, all the field's.
struct Named
{
    [[nodiscard]] NamedSlider *make(const PanelRow &row) const;
};

// A FreqSlider of the look's filter, its handle kept within the field's range. `grouped`: without
// a label of its own, named by its group's heading (the field's caption).
struct Freq
{
    explicit Freq(FreqSlider::Look filter, bool inGroup = false)
        : look(filter)
        , grouped(inGroup)
    { }

    FreqSlider::Look look;
    bool grouped;

    [[nodiscard]] FreqSlider *make(const PanelRow &row) const;
};

// A DeVolumeSlider over a level field's `num` ("lr.mscVol"), from 0 to `maximum` slider units or
// to the field's own maximum, with the polarity button on its `phase`.
struct Level
{
    // The make-up gain: no polarity button.
    [[nodiscard]] static Level withoutPolarity();
    // The reverb reflections: the slider ends where the field does, the value equal to it.
    [[nodiscard]] static Level toFieldMaximum();

    bool polarity = true;
    int maximum = 150;
    bool fieldMaximum = false;

    [[nodiscard]] DeVolumeSlider *make(const PanelRow &row) const;
};

// A VolumeSlider over the field's range, with its mute button on a `system` mute field.
struct Volume
{
    explicit Volume(QString mute)
        : mutePath(std::move(mute))
    { }

    QString mutePath;

    [[nodiscard]] VolumeSlider *make(const PanelRow &row) const;
    BoundControl *bind(
        VolumeSlider *slider, device::SessionTrees &trees, const QString &path) const;
};

// A Selector of the field's captions under a heading of the field's caption (none when not
// `headed`: the panel lays out its own).
struct Choice
{
    // A choice whose heading the panel lays out itself.
    [[nodiscard]] static Choice unheaded(Selector::Look look);

    Selector::Look look = Selector::Look::Radio;
    bool headed = true;
    // The items side by side, or one under the other (a column too narrow for them in a row).
    Qt::Orientation orientation = Qt::Horizontal;

    [[nodiscard]] Selector *make(const PanelRow &row) const;
};

// A SlopeDropDown of the field's captions under a heading of the field's caption.
struct DropDown
{
    [[nodiscard]] SlopeDropDown *make(const PanelRow &row) const;
};

// A ToggleItem of the field's caption.
struct Toggle
{
    [[nodiscard]] ToggleItem *make(const PanelRow &row) const;
};

} // namespace rows

// One declared control of a panel: the field it edits, and the look the panel adds. A panel is a
// table of these; PanelBuilder makes the widgets from them:
//
//     builder.build({ QStringLiteral("effect.echoDelay") });
//     builder.build(PanelRow(QStringLiteral("music.hpfFreq"), rows::Freq(FreqSlider::Look::Hpf))
//                       .withLabel(QStringLiteral("eq.freqDot"))
//                       .withHeading(QStringLiteral("hpf"))
//                       .lockedInAutoEq());
struct PanelRow
{
    using Control = std::variant<rows::Named, rows::Freq, rows::Level, rows::Volume, rows::Choice,
        rows::DropDown, rows::Toggle>;

    PanelRow(QString fieldPath, Control kind = rows::Named {});

    PanelRow &withLabel(QString key);
    PanelRow &withHeading(QString key);
    PanelRow &lockedInAutoEq();

    // The catalogue's entry of the field (of a level's `num`).
    [[nodiscard]] std::optional<model::FieldEntry> field() const;
    // labelKey, or else the catalogue's caption of the field.
    [[nodiscard]] QString label() const;

    // The bound field of the active tree ("music.hpfFreq", "system.mic1Fbc", "lr.mscVol").
    QString path;
    // The control's name (its label and accessible name) when not the field's caption.
    QString labelKey;
    // A caption above the control ("hpf" above a frequency slider named "eq.freqDot").
    QString headingKey;
    // Takes no input while the sub control mode is auto EQ.
    bool disabledInAutoEq = false;
    Control control;
};

} // namespace ui
