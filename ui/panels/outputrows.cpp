/*
 * Fills in row descriptions for the output pages and joins a slope list and a frequency slider
 * into one lockable group. Volume and delay rows are only described here and still have to go
 * through PanelBuilder::build(); filterGroup() calls it itself and returns a finished widget.
 */
#include "ui/panels/outputrows.h"

#include "ui/panels/panelbuilder.h"

#include <QVBoxLayout>

#include <cmath>

namespace ui {

namespace {

// Delays are kept in tenths of a millisecond.
constexpr double kDelayScale = 10;

} // namespace

PanelRow OutputRows::volume(const QString &labelKey, const QString &path, const QString &mutePath)
{
    PanelRow row;
    row.kind = PanelRow::Kind::Volume;
    row.labelKey = labelKey;
    row.path = path;
    // Called after the path is set, because the row itself is all it has to find the field by.
    row.takeFieldRange();
    row.mutePath = mutePath;
    return row;
}

PanelRow OutputRows::delay(const QString &labelKey, const QString &path)
{
    PanelRow row = PanelRow::named(labelKey, path, QStringLiteral("ms"));
    row.convert = &OutputRows::delayText;
    row.convertBack = &OutputRows::delayFromText;
    return row;
}

QString OutputRows::delayText(int value)
{
    // Dividing by a double keeps the decimal: 125 gives "12.5" and 1200 gives "120.0".
    return QString::number(value / kDelayScale, 'f', 1);
}

std::optional<double> OutputRows::delayFromText(const QString &text)
{
    bool ok = false;
    // Parsed with a decimal point whatever the system language, so "12,5" is refused. Words such
    // as "inf" do parse, hence the finiteness test.
    const double milliseconds = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(milliseconds))
        return std::nullopt;
    // Neither rounded nor limited here: "12.34" gives about 123.4.
    return milliseconds * kDelayScale;
}

QWidget *OutputRows::filterGroup(PanelBuilder &builder, const Filter &filter)
{
    PanelRow slope;
    slope.kind = PanelRow::Kind::DropDown;
    slope.labelKey = filter.headingKey;
    slope.headingKey = filter.headingKey;
    slope.path = filter.slopePath;
    slope.captions = filter.slopes;

    // Without a label of its own: the heading above names it.
    PanelRow frequency = PanelRow::frequency({}, filter.freqPath, filter.look);
    // An empty label with an accessible key is what makes the builder choose a GroupFreqSlider.
    frequency.accessibleKey = filter.headingKey;

    // Has no parent; the layout the caller adds it to takes it over.
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(builder.build(slope));
    column->addWidget(builder.build(frequency));
    builder.disableInAutoEq(group);
    return group;
}

} // namespace ui
