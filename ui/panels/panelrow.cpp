#include "ui/panels/panelrow.h"

#include <utility>

namespace ui {

PanelRow PanelRow::named(QString labelKey, QString path, int minimum, int maximum, QString unit)
{
    PanelRow row;
    row.kind = Kind::Named;
    row.labelKey = std::move(labelKey);
    row.path = std::move(path);
    row.minimum = minimum;
    row.maximum = maximum;
    row.unit = std::move(unit);
    return row;
}

PanelRow PanelRow::frequency(
    QString labelKey, QString path, FreqSlider::Look look, int minimum, int maximum)
{
    PanelRow row = named(std::move(labelKey), std::move(path), minimum, maximum);
    row.kind = Kind::Freq;
    row.freqLook = look;
    return row;
}

PanelRow PanelRow::level(QString labelKey, QString path, int maximum)
{
    PanelRow row = named(std::move(labelKey), std::move(path), 0, maximum);
    row.kind = Kind::Level;
    row.polarity = true;
    return row;
}

PanelRow PanelRow::choice(QString labelKey, QString path, QStringList captions)
{
    PanelRow row;
    row.kind = Kind::Choice;
    row.headingKey = labelKey;
    row.labelKey = std::move(labelKey);
    row.path = std::move(path);
    row.captions = std::move(captions);
    return row;
}

} // namespace ui
