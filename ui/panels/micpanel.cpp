#include "ui/panels/micpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kGap = 4;

QString sectionOf(MicPanel::Channel channel)
{
    return channel == MicPanel::Channel::Mic1 ? QStringLiteral("mic1") : QStringLiteral("mic3");
}

// The bypass path is spelled out per channel because it can't be formed from the section: mic3
// goes with mic2Bypassed, although its feedback field is mic3Fbc.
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
    // The level, the high-pass and the feedback choice stand over the compressor, beside the EQ
    // bars and the curve, which keep the panel's height to themselves: the smallest window has
    // no room for a row of controls above the bars.
    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    for (const PanelRow &row : topRows(channel))
        side->addWidget(builder().build(row));
    side->addWidget(new CompressorBlock(builder(), sectionOf(channel), this), 1);

    auto *page = new QGridLayout(this);
    // Thin margins and gaps leave the bars and the controls their room.
    TextScaledLayout::apply(this, page, kGap, kGap);
    page->addWidget(eqPanel(), 0, 0);
    page->addWidget(curve(), 1, 0);
    page->addWidget(separator(Qt::Vertical, this), 0, 1, 2, 1);
    page->addLayout(side, 0, 2, 2, 1);
    page->setColumnStretch(0, 3);
    page->setColumnStretch(2, 1);
    page->setRowStretch(0, 1);
    page->setRowStretch(1, 1);
}

} // namespace ui
