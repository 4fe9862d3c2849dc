#include "ui/panels/micpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/panelbuilder.h"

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
    PanelRow gain;
    gain.kind = PanelRow::Kind::Level;
    gain.labelKey = QStringLiteral("mic.makeupGain");
    gain.path = section + u".vol";
    gain.minimum = 0;
    gain.maximum = 150;

    PanelRow hpf;
    hpf.kind = PanelRow::Kind::Freq;
    hpf.labelKey = QStringLiteral("hpf");
    hpf.path = section + u".hpfFreq";
    hpf.minimum = 10;
    hpf.maximum = 3030;

    PanelRow fbx;
    fbx.kind = PanelRow::Kind::Choice;
    fbx.labelKey = QStringLiteral("mic.fbc");
    fbx.headingKey = fbx.labelKey;
    fbx.path = channel == MicPanel::Channel::Mic1 ? QStringLiteral("system.mic1Fbc")
                                                  : QStringLiteral("system.mic3Fbc");
    fbx.captions
        = { QStringLiteral("OFF"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
    return { gain, hpf, fbx };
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

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);

    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 3);
    upper->addWidget(separator);
    upper->addWidget(
        new CompressorBlock(builder(), sectionOf(channel), CompressorBlock::Form::Microphone, this),
        1);

    auto *page = new QVBoxLayout(this);
    TextScaledLayout::apply(this, page);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
