#include "ui/panels/micpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

QString sectionOf(MicPanel::Channel channel)
{
    return channel == MicPanel::Channel::Mic1 ? QStringLiteral("mic1") : QStringLiteral("mic3");
}

ChannelPanel::Spec micSpec(MicPanel::Channel channel)
{
    ChannelPanel::Spec spec;
    spec.section = sectionOf(channel);
    spec.bypassPath = channel == MicPanel::Channel::Mic1 ? QStringLiteral("system.mic1Bypassed")
                                                         : QStringLiteral("system.mic2Bypassed");
    spec.resetFilters = { { QStringLiteral("hpfFreq"), 100 } };
    return spec;
}

std::vector<PanelRow> topRows(MicPanel::Channel channel)
{
    const QString section = sectionOf(channel);
    // Unlike the mix levels, the make-up gain has no polarity button.
    return { { section + u".vol", rows::Level::withoutPolarity() },
        { section + u".hpfFreq", rows::Freq(FreqSlider::Look::Hpf) },
        { channel == MicPanel::Channel::Mic1 ? QStringLiteral("system.mic1Fbc")
                                             : QStringLiteral("system.mic3Fbc"),
            rows::Choice {} } };
}

} // namespace

MicPanel::MicPanel(
    Channel channel, EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, micSpec(channel), parent)
    , m_channel(channel)
{
    auto *top = new QHBoxLayout;
    for (const PanelRow &row : topRows(channel))
        top->addWidget(builder().build(row), 1);

    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(eqPanel(), 1);

    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 3);
    upper->addWidget(separator(Qt::Vertical, this));
    upper->addWidget(new CompressorBlock(builder(), sectionOf(channel), this), 1);

    auto *page = new QVBoxLayout(this);
    TextScaledLayout::apply(this, page);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
