#include "ui/panels/outputrows.h"

#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QVBoxLayout>

namespace ui {

PanelRow OutputRows::volume(const QString &path, const QString &mutePath)
{
    return { path, rows::Volume(mutePath) };
}

QWidget *OutputRows::filterGroup(PanelBuilder &builder, const Filter &filter)
{
    auto *group = new QWidget;
    auto *column = plainColumn(group);
    column->addWidget(builder.build({ filter.slopePath, rows::DropDown {} }));
    // Without a label of its own: the heading above names it.
    column->addWidget(builder.build({ filter.freqPath, rows::Freq(filter.look, true) }));
    builder.disableInAutoEq(group);
    return group;
}

} // namespace ui
