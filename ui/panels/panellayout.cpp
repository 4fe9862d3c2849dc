/*
 * Small layout helpers that each make one Qt object and hand it back; twoColumns() also has the
 * builder make and bind a control for every row.
 */
#include "ui/panels/panellayout.h"

#include "ui/panels/panelbuilder.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

namespace ui {

QFrame *separator(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    return line;
}

QVBoxLayout *plainColumn(QWidget *owner)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

QGridLayout *twoColumns(PanelBuilder &builder, const std::vector<PanelRow> &rows)
{
    auto *grid = new QGridLayout;
    // With five rows, the last (i = 4) stands alone in grid row 2, column 0.
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid->addWidget(builder.build(rows[i]), int(i / 2), int(i % 2));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace ui
