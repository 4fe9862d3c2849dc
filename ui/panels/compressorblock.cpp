/*
 * Builds a heading and four compressor rows for whichever section it is given, with the panel's
 * builder making each control from a path that rows() composes.
 */
#include "ui/panels/compressorblock.h"

#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QVBoxLayout>

namespace ui {

CompressorBlock::CompressorBlock(PanelBuilder &builder, const QString &section, QWidget *parent)
    : QWidget(parent)
{
    auto *column = plainColumn(this);
    column->addWidget(new HeadingLabel(QStringLiteral("tab.compressor"), nullptr, this));
    for (const PanelRow &row : rows(section))
        column->addWidget(builder.build(row));
    // The stretch takes spare height, keeping the rows together at the top.
    column->addStretch(1);
}

std::vector<PanelRow> CompressorBlock::rows(const QString &section)
{
    // The dot belongs to the prefix: "music" gives "music.compThrsh".
    const QString prefix = section + u'.';
    return { { prefix + u"compThrsh" }, { prefix + u"compAttack" }, { prefix + u"compRelease" },
        { prefix + u"compRatio" } };
}

} // namespace ui
