/*
 * Builds the music page: the EQ and a side column of input source and two filters above, the curve
 * below. The spec tells the base class which section and fields to use, and the rows are handed
 * one by one to the inherited builder, which binds them to their fields.
 */
#include "ui/panels/musicpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/panelbuilder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

ChannelPanel::Spec musicSpec()
{
    ChannelPanel::Spec spec;
    spec.section = QStringLiteral("music");
    spec.bypassPath = QStringLiteral("system.mscBypassed");
    spec.resetFilters
        = { { QStringLiteral("hpfFreq"), 100 }, { QStringLiteral("lpfFreq"), 220000 } };
    // This covers what the base class handles; the filter rows below need their own
    // disabledInAutoEq mark, which the builder reads.
    spec.followsAutoEq = true;
    return spec;
}

std::vector<PanelRow> musicRows()
{
    const PanelRow input
        = PanelRow::choice(QStringLiteral("msc.input"), QStringLiteral("music.input"),
            { QStringLiteral("VOD"), QStringLiteral("EXT"), QStringLiteral("OPT") });

    // Both filters share the label key eq.freqDot, so only the heading tells them apart. With a
    // heading set, build() returns a column, and the auto EQ lock then covers heading and slider
    // together.
    PanelRow hpf = PanelRow::frequency(
        QStringLiteral("eq.freqDot"), QStringLiteral("music.hpfFreq"), FreqSlider::Look::Hpf);
    hpf.headingKey = QStringLiteral("hpf");
    hpf.disabledInAutoEq = true;

    PanelRow lpf = PanelRow::frequency(
        QStringLiteral("eq.freqDot"), QStringLiteral("music.lpfFreq"), FreqSlider::Look::Lpf);
    lpf.headingKey = QStringLiteral("lpf");
    lpf.disabledInAutoEq = true;
    return { input, hpf, lpf };
}

} // namespace

MusicPanel::MusicPanel(EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, musicSpec(), parent)
{
    auto *side = new QVBoxLayout;
    for (const PanelRow &row : musicRows())
        side->addWidget(builder().build(row));
    // Takes the spare height, so the rows stay together at the top.
    side->addStretch(1);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);

    auto *upper = new QHBoxLayout;
    upper->addWidget(eqPanel(), 3);
    upper->addWidget(separator);
    upper->addLayout(side, 1);

    auto *page = new QVBoxLayout(this);
    TextScaledLayout::apply(this, page);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
