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
    spec.followsAutoEq = true;
    return spec;
}

std::vector<PanelRow> musicRows()
{
    PanelRow input;
    input.kind = PanelRow::Kind::Choice;
    input.labelKey = QStringLiteral("msc.input");
    input.headingKey = input.labelKey;
    input.path = QStringLiteral("music.input");
    input.captions = { QStringLiteral("VOD"), QStringLiteral("EXT"), QStringLiteral("OPT") };

    PanelRow hpf;
    hpf.kind = PanelRow::Kind::Freq;
    hpf.labelKey = QStringLiteral("eq.freqDot");
    hpf.headingKey = QStringLiteral("hpf");
    hpf.path = QStringLiteral("music.hpfFreq");
    hpf.minimum = 10;
    hpf.maximum = 3030;
    hpf.disabledInAutoEq = true;

    PanelRow lpf = hpf;
    lpf.headingKey = QStringLiteral("lpf");
    lpf.path = QStringLiteral("music.lpfFreq");
    lpf.freqLook = FreqSlider::Look::Lpf;
    lpf.minimum = 59900;
    lpf.maximum = 220000;
    return { input, hpf, lpf };
}

} // namespace

MusicPanel::MusicPanel(EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, musicSpec(), parent)
{
    auto *side = new QVBoxLayout;
    for (const PanelRow &row : musicRows())
        side->addWidget(builder().build(row));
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
