#include "ui/panels/panelrow.h"

#include "model/params/fieldcatalogue.h"

#include <utility>

namespace ui {

bool PanelRow::takeFieldRange()
{
    const auto limits = model::fieldLimits(path.toStdString());
    if (!limits)
        return false;
    minimum = limits->minimum;
    maximum = limits->maximum;
    return true;
}

PanelRow PanelRow::named(QString labelKey, QString path, QString unit)
{
    PanelRow row;
    row.kind = Kind::Named;
    row.labelKey = std::move(labelKey);
    row.path = std::move(path);
    row.takeFieldRange();
    row.unit = std::move(unit);
    return row;
}

PanelRow PanelRow::frequency(QString labelKey, QString path, FreqSlider::Look look)
{
    PanelRow row = named(std::move(labelKey), std::move(path));
    row.kind = Kind::Freq;
    row.freqLook = look;
    return row;
}

PanelRow PanelRow::level(QString labelKey, QString path, int maximum)
{
    PanelRow row;
    row.kind = Kind::Level;
    row.labelKey = std::move(labelKey);
    row.path = std::move(path);
    row.minimum = 0;
    row.maximum = maximum;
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
