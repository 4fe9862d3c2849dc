/*
 * Describes a panel's rows and makes their controls. A PanelRow joins a field path, a kind of
 * control and its options; the kind's make() builds the control from what the field catalogue says
 * about the path. For a path the catalogue doesn't know, a control is still made, only without the
 * catalogue's caption, range or items. No field value is read here, as binding comes after make().
 */
#include "ui/panels/panelrow.h"

#include "model/params/fieldcatalogue.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/groupfreqslider.h"
#include "ui/panels/slopedropdown.h"

namespace ui {

namespace {

// Copies the text by its length, since a string view need not end in a null character.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<model::FieldEntry> entryOf(const QString &path)
{
    return model::findField(path.toStdString());
}

} // namespace

PanelRow::PanelRow(QString fieldPath, Control kind)
    : path(std::move(fieldPath))
    , control(std::move(kind))
{ }

// Returns the row itself so that calls chain. On a temporary row the result must be copied within
// the same expression, as a braced list of rows does.
PanelRow &PanelRow::withLabel(QString key)
{
    labelKey = std::move(key);
    return *this;
}

PanelRow &PanelRow::withHeading(QString key)
{
    headingKey = std::move(key);
    return *this;
}

PanelRow &PanelRow::lockedInAutoEq()
{
    disabledInAutoEq = true;
    return *this;
}

std::optional<model::FieldEntry> PanelRow::field() const
{
    // A level row names the level; its caption and range are its `num`'s.
    if (std::holds_alternative<rows::Level>(control))
        return entryOf(path + u".num");
    return entryOf(path);
}

QString PanelRow::label() const
{
    // The row's own key goes before the catalogue's caption; with neither, the label is empty.
    if (!labelKey.isEmpty())
        return labelKey;
    const auto entry = field();
    return entry ? fromView(entry->captionKey) : QString();
}

namespace rows {

NamedSlider *Named::make(const PanelRow &row) const
{
    auto *slider = new NamedSlider(row.label());
    if (const auto entry = entryOf(row.path))
        slider->setField(*entry);
    return slider;
}

FreqSlider *Freq::make(const PanelRow &row) const
{
    FreqSlider *slider
        = grouped ? new GroupFreqSlider(row.label(), look) : new FreqSlider(row.label(), look);
    if (const auto limits = model::fieldLimits(row.path.toStdString()))
        slider->setRange(limits->minimum, limits->maximum);
    return slider;
}

Level Level::withoutPolarity()
{
    Level level;
    level.polarity = false;
    return level;
}

Level Level::toFieldMaximum()
{
    Level level;
    level.fieldMaximum = true;
    return level;
}

DeVolumeSlider *Level::make(const PanelRow &row) const
{
    auto *slider = new DeVolumeSlider(row.label(), Qt::Horizontal);
    // Goes through row.field(), which looks up "lr.mscVol.num" for the path "lr.mscVol".
    const auto entry = row.field();
    // The catalogue's maximum applies only if the row asked for it and the entry has limits;
    // otherwise the kind's own `maximum` does.
    slider->setRange(0, fieldMaximum && entry && entry->limits ? entry->limits->maximum : maximum);
    slider->setPolarityVisible(polarity);
    return slider;
}

VolumeSlider *Volume::make(const PanelRow &row) const
{
    auto *slider = new VolumeSlider(row.label(), Qt::Horizontal);
    if (const auto limits = model::fieldLimits(row.path.toStdString()))
        slider->setRange(limits->minimum, limits->maximum);
    return slider;
}

BoundControl *Volume::bind(
    VolumeSlider *slider, device::SessionTrees &trees, const QString &path) const
{
    // Must be qualified: a plain bind() would find this member first and hide the free functions.
    return ui::bind(slider, trees, path, mutePath);
}

// Only stops PanelBuilder from turning the label into a heading; a heading key set on the row is
// still shown.
Choice Choice::unheaded(Selector::Look look)
{
    Choice choice;
    choice.look = look;
    choice.headed = false;
    return choice;
}

Selector *Choice::make(const PanelRow &row) const
{
    auto *selector = new Selector(look, orientation);
    if (const auto entry = entryOf(row.path)) {
        // An item's index is the value it stores, so the captions must go in unsorted and without
        // gaps.
        for (const model::FieldCaption &caption : entry->captions) {
            if (caption.fixed)
                selector->addFixedItem(fromView(caption.text));
            else
                selector->addItem(fromView(caption.text));
        }
    }
    return selector;
}

SlopeDropDown *DropDown::make(const PanelRow &row) const
{
    QStringList captions;
    if (const auto entry = entryOf(row.path)) {
        // The index counts here too; the `fixed` mark makes no difference to this list.
        for (const model::FieldCaption &caption : entry->captions)
            captions << fromView(caption.text);
    }
    return new SlopeDropDown(captions);
}

ToggleItem *Toggle::make(const PanelRow &row) const
{
    return new ToggleItem(row.label());
}

} // namespace rows

} // namespace ui
