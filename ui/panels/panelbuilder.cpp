/*
 * Turns row descriptions into controls and keeps values flowing both ways. A user change goes from
 * the control's signal into its binding and is then announced by edited(); a field change goes
 * from the binding's changed signal through show() back to the control. The list of bound controls
 * serves lookup, repainting of accents and refresh. Areas locked in auto EQ are kept separately
 * and are all updated together when the sub control mode changes.
 */
#include "ui/panels/panelbuilder.h"

#include "device/session/fieldbinding.h"
#include "device/session/sessiontrees.h"
#include "model/params/paramfield.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/groupfreqslider.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/slopedropdown.h"

#include <QVBoxLayout>

namespace ui {

PanelBuilder::PanelBuilder(device::SessionTrees &trees, QObject *parent)
    : QObject(parent)
    , m_trees(&trees)
{
    // The mode passed by the signal is ignored; applyAutoEq() asks the trees, so this path and a
    // newly added area use the same test.
    connect(
        &trees, &device::SessionTrees::subControlModeChanged, this, [this](int) { applyAutoEq(); });
}

// Creates the bindings first, because the control's handlers capture them, then the control, then
// the connection back. The bindings belong to the builder, while the returned widget has no parent
// and is left to the caller's layout.
QWidget *PanelBuilder::build(const PanelRow &row)
{
    auto *binding = new device::FieldBinding(*m_trees, row.path, this);
    // Stays null for other kinds and for a volume without a mute path, which then gets no mute
    // button.
    auto *mute = row.kind == PanelRow::Kind::Volume && !row.mutePath.isEmpty()
        ? new device::FieldBinding(*m_trees, row.mutePath, this)
        : nullptr;
    QWidget *control = makeControl(row, binding, mute);
    const Bound bound { control, binding, row.kind, mute, row.inverted };
    m_bound.push_back(bound);
    // The handler keeps its own copy of bound, since m_bound may move its elements as it grows.
    // With the control as context, the connection ends when the control is destroyed.
    connect(binding, &device::FieldBinding::changed, control, [bound] { show(bound); });
    if (mute)
        connect(mute, &device::FieldBinding::changed, control, [bound] { show(bound); });
    // Changed signals report only later changes, so the present value and accent must be applied
    // here once.
    show(bound);
    applyAccent(bound, m_accent);

    QWidget *outer = control;
    if (!row.headingKey.isEmpty()) {
        outer = new QWidget;
        auto *column = new QVBoxLayout(outer);
        column->setContentsMargins(0, 0, 0, 0);
        // These two kinds are made without a label key, so the heading has to name them; sliders
        // and toggles carry their own names.
        const bool unlabelled
            = row.kind == PanelRow::Kind::Choice || row.kind == PanelRow::Kind::DropDown;
        auto *heading = new HeadingLabel(row.headingKey, unlabelled ? control : nullptr, outer);
        // Qt names a drop-down by its current entry and hands its label over as a relation.
        if (row.kind == PanelRow::Kind::DropDown)
            heading->setBuddy(control);
        column->addWidget(heading);
        column->addWidget(control);
    }
    // Done once outer is final, so that a heading is locked along with its control.
    if (row.disabledInAutoEq)
        disableInAutoEq(outer);
    return outer;
}

void PanelBuilder::disableInAutoEq(QWidget *area)
{
    m_autoEqDisablers.emplace_back(new InputDisabler(area));
    // Applied at once, so an area added while auto EQ is already on starts out locked.
    applyAutoEq();
}

// Makes the control for the row's kind and connects its user signals. Each handler stores the
// value before emitting edited(), so listeners find the new value in place.
QWidget *PanelBuilder::makeControl(
    const PanelRow &row, device::FieldBinding *binding, device::FieldBinding *mute)
{
    // Copied because the handlers outlive the row, which may be a temporary in the caller.
    const QString path = row.path;
    switch (row.kind) {
    case PanelRow::Kind::Named: {
        auto *slider = new NamedSlider(row.labelKey);
        slider->setRange(row.minimum, row.maximum);
        slider->setStep(row.step);
        slider->setUnit(row.unit);
        if (row.convert)
            slider->setConvert(row.convert);
        if (row.convertBack)
            slider->setConvertBack(row.convertBack);
        connect(slider, &SliderControl::valueChange, this, [this, binding, path](int value) {
            binding->setValue(value);
            Q_EMIT edited(path);
        });
        return slider;
    }
    case PanelRow::Kind::Freq: {
        FreqSlider *slider = row.labelKey.isEmpty() && !row.accessibleKey.isEmpty()
            ? new GroupFreqSlider(row.accessibleKey, row.freqLook)
            : new FreqSlider(row.labelKey, row.freqLook);
        slider->setRange(row.minimum, row.maximum);
        connect(slider, &SliderControl::valueChange, this, [this, binding, path](int value) {
            binding->setValue(value);
            Q_EMIT edited(path);
        });
        return slider;
    }
    case PanelRow::Kind::Level: {
        auto *slider = new DeVolumeSlider(row.labelKey, row.orientation);
        slider->setRange(row.minimum, row.maximum);
        slider->setPolarityVisible(row.polarity);
        // Level and polarity travel together in one write of the field.
        const auto edit = [this, binding, path](auto &&change) {
            // The field is fetched anew on each edit, as the active tree may have changed since
            // building. If there is none, or it isn't a level field, the edit is dropped without a
            // write or a signal.
            const auto level = std::dynamic_pointer_cast<model::LevelField>(binding->field());
            if (!level)
                return;
            // Only one half is altered in place, then commit() writes the whole field: setting the
            // level to 40 leaves the phase as it was.
            change(*level);
            binding->commit();
            Q_EMIT edited(path);
        };
        connect(slider, &SliderControl::valueChange, this,
            [edit](int value) { edit([value](model::LevelField &level) { level.num = value; }); });
        connect(slider, &DeVolumeSlider::phaseChange, this, [edit](int phase) {
            edit([phase](model::LevelField &level) { level.phase = phase; });
        });
        return slider;
    }
    case PanelRow::Kind::Volume: {
        auto *slider = new VolumeSlider(row.labelKey, row.orientation);
        slider->setRange(row.minimum, row.maximum);
        slider->setMutable(mute != nullptr);
        connect(slider, &SliderControl::valueChange, this, [this, binding, path](int value) {
            binding->setValue(value);
            Q_EMIT edited(path);
        });
        if (mute) {
            const QString mutePath = row.mutePath;
            connect(slider, &VolumeSlider::muteChange, this, [this, mute, mutePath](bool muted) {
                mute->setValue(muted ? 1 : 0);
                // Announced under the mute field's path, so listeners can tell it from a change of
                // the volume.
                Q_EMIT edited(mutePath);
            });
        }
        return slider;
    }
    case PanelRow::Kind::DropDown: {
        auto *list = new SlopeDropDown(row.captions);
        connect(list, &SlopeDropDown::indexChange, this, [this, binding, path](int index) {
            binding->setValue(index);
            Q_EMIT edited(path);
        });
        return list;
    }
    case PanelRow::Kind::Toggle: {
        auto *toggle = new ToggleItem(row.labelKey);
        const bool inverted = row.inverted;
        connect(toggle, &ToggleItem::checkedChange, this,
            [this, binding, path, inverted](bool checked) {
                // An inverted toggle stores the opposite of what it shows: checked gives 0,
                // unchecked gives 1. show() applies the same comparison in reverse.
                binding->setValue(checked != inverted ? 1 : 0);
                Q_EMIT edited(path);
            });
        return toggle;
    }
    case PanelRow::Kind::Choice: {
        auto *selector = new Selector(row.choiceLook, row.orientation);
        // Captions are added before keys and so take the lower indexes; with three captions, the
        // first key is index 3.
        for (const QString &caption : row.captions)
            selector->addFixedItem(caption);
        for (const QString &key : row.itemKeys)
            selector->addItem(key);
        connect(selector, &Selector::selectedIndexChanged, this, [this, binding, path](int index) {
            binding->setValue(index);
            Q_EMIT edited(path);
        });
        return selector;
    }
    }
    return nullptr;
}

// Copies the field's value into the control. The static casts hold only while each kind here
// matches the class makeControl() creates for it, so the two switches must change together.
void PanelBuilder::show(const Bound &bound)
{
    // The binding can outlive its control, which goes with the panel's layout; the pointer is then
    // null.
    if (!bound.control)
        return;
    switch (bound.kind) {
    case PanelRow::Kind::Choice:
        static_cast<Selector *>(bound.control.data())->setSelectedIndex(bound.binding->value());
        return;
    case PanelRow::Kind::DropDown:
        static_cast<SlopeDropDown *>(bound.control.data())->showIndex(bound.binding->value());
        return;
    case PanelRow::Kind::Toggle:
        static_cast<ToggleItem *>(bound.control.data())
            ->setChecked((bound.binding->value() != 0) != bound.inverted);
        return;
    case PanelRow::Kind::Level: {
        auto *slider = static_cast<DeVolumeSlider *>(bound.control.data());
        // Without a level field both level and phase fall back to 0 instead of keeping the last
        // shown values.
        const auto level = std::dynamic_pointer_cast<model::LevelField>(bound.binding->field());
        slider->setValue(level ? level->num : 0);
        slider->setPhase(level ? level->phase : 0);
        return;
    }
    case PanelRow::Kind::Volume: {
        auto *slider = static_cast<VolumeSlider *>(bound.control.data());
        slider->setValue(bound.binding->value());
        if (bound.mute)
            slider->setMute(bound.mute->value() != 0);
        return;
    }
    case PanelRow::Kind::Named:
    case PanelRow::Kind::Freq:
        static_cast<SliderControl *>(bound.control.data())->setValue(bound.binding->value());
        return;
    }
}

// Searches in building order, so the first control wins if two share a path. Mute paths aren't
// matched, and the result is also null once the control has been destroyed.
QWidget *PanelBuilder::control(const QString &path) const
{
    for (const Bound &bound : m_bound) {
        if (bound.binding->path() == path)
            return bound.control;
    }
    return nullptr;
}

// Mute paths are left out, and a path built twice is listed twice.
QStringList PanelBuilder::paths() const
{
    QStringList out;
    for (const Bound &bound : m_bound)
        out << bound.binding->path();
    return out;
}

void PanelBuilder::setAccentColor(const QColor &color)
{
    // Kept for controls built later, as build() applies it to each new one.
    m_accent = color;
    for (const Bound &bound : m_bound)
        applyAccent(bound, color);
}

void PanelBuilder::applyAccent(const Bound &bound, const QColor &color)
{
    // An invalid colour, which m_accent is until one is set, leaves the control's present accent
    // alone.
    if (!bound.control || !color.isValid())
        return;
    switch (bound.kind) {
    case PanelRow::Kind::Choice:
        static_cast<Selector *>(bound.control.data())->setAccentColor(color);
        return;
    case PanelRow::Kind::DropDown:
        static_cast<SlopeDropDown *>(bound.control.data())->setAccentColor(color);
        return;
    case PanelRow::Kind::Toggle:
        static_cast<ToggleItem *>(bound.control.data())->setAccentColor(color);
        return;
    case PanelRow::Kind::Named:
    case PanelRow::Kind::Freq:
    case PanelRow::Kind::Level:
    case PanelRow::Kind::Volume:
        static_cast<SliderControl *>(bound.control.data())->setAccentColor(color);
        return;
    }
}

void PanelBuilder::refresh()
{
    for (const Bound &bound : m_bound)
        show(bound);
}

void PanelBuilder::applyAutoEq()
{
    // If the trees are gone, the mode counts as off and the areas are unlocked.
    const bool on = m_trees && m_trees->isAutoEq();
    for (const QPointer<InputDisabler> &disabler : m_autoEqDisablers) {
        // Null once the disabler has been destroyed; such entries stay in the list and are
        // skipped.
        if (disabler)
            disabler->setOn(on);
    }
}

} // namespace ui
