#include "ui/panels/outputpanel.h"

#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/outputrows.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/slopedropdown.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

struct Binding
{
    QString section;
    QString bypassPath;
    QString filterHeading;
    // Volume and delay rows: label key, member, mute field.
    struct Channel
    {
        QString volumeKey;
        QString volume;
        QString mutePath;
        QString delayKey;
        QString delay;
    };
    std::vector<Channel> channels;
};

Binding bindingOf(OutputPanel::Channel channel)
{
    switch (channel) {
    case OutputPanel::Channel::Main:
        return { QStringLiteral("lr"), QStringLiteral("system.lrchBypassed"), QStringLiteral("hpf"),
            { { QStringLiteral("lr.lchVol"), QStringLiteral("lchVol"),
                  QStringLiteral("system.lchMute"), QStringLiteral("lr.lchDelay"),
                  QStringLiteral("lchDelay") },
                { QStringLiteral("lr.rchVol"), QStringLiteral("rchVol"),
                    QStringLiteral("system.rchMute"), QStringLiteral("lr.rchDelay"),
                    QStringLiteral("rchDelay") } } };
    case OutputPanel::Channel::Surround:
        return { QStringLiteral("surround"), QStringLiteral("system.schBypassed"),
            QStringLiteral("hpf"),
            { { QStringLiteral("surround.lchVol"), QStringLiteral("lchVol"),
                  QStringLiteral("system.slchMute"), QStringLiteral("surround.lchDelay"),
                  QStringLiteral("lchDelay") },
                { QStringLiteral("surround.rchVol"), QStringLiteral("rchVol"),
                    QStringLiteral("system.srchMute"), QStringLiteral("surround.rchDelay"),
                    QStringLiteral("rchDelay") } } };
    case OutputPanel::Channel::Center:
        return { QStringLiteral("center"), QStringLiteral("system.cchBypassed"),
            QStringLiteral("center.hpf"),
            { { QStringLiteral("center.vol"), QStringLiteral("vol"),
                QStringLiteral("system.cchMute"), QStringLiteral("center.delay"),
                QStringLiteral("delay") } } };
    }
    return {};
}

ChannelPanel::Spec outputSpec(const Binding &binding)
{
    ChannelPanel::Spec spec;
    spec.section = binding.section;
    spec.bypassPath = binding.bypassPath;
    spec.resetFilters = { { QStringLiteral("hpfFreq"), 100 } };
    spec.followsAutoEq = true;
    return spec;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    return line;
}

} // namespace

OutputPanel::OutputPanel(
    Channel channel, EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, outputSpec(bindingOf(channel)), parent)
    , m_channel(channel)
{
    const Binding binding = bindingOf(channel);
    const QString prefix = binding.section + u'.';

    // The four mix levels, two by two, as one area for the auto EQ lock.
    auto *levels = new QWidget(this);
    auto *grid = new QGridLayout(levels);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString levelMembers[] = { QStringLiteral("mscVol"), QStringLiteral("micVol"),
        QStringLiteral("echoVol"), QStringLiteral("revVol") };
    for (int position = 0; position < 4; ++position) {
        const QString &member = levelMembers[position];
        grid->addWidget(builder().build(OutputRows::level(member, prefix + member)), position / 2,
            position % 2);
    }
    builder().disableInAutoEq(levels);

    auto *eqArea = new QVBoxLayout;
    eqArea->addWidget(levels);
    eqArea->addWidget(eqPanel(), 1);

    auto *settings = new QVBoxLayout;
    settings->addWidget(OutputRows::filterGroup(builder(),
        { binding.filterHeading, prefix + u"hpfSlope", SlopeDropDown::twoWay(), prefix + u"hpfFreq",
            FreqSlider::Look::Hpf, 10, 3030 }));
    for (const Binding::Channel &output : binding.channels)
        settings->addWidget(builder().build(
            OutputRows::volume(output.volumeKey, prefix + output.volume, output.mutePath)));
    for (const Binding::Channel &output : binding.channels)
        settings->addWidget(
            builder().build(OutputRows::delay(output.delayKey, prefix + output.delay)));
    settings->addStretch(1);

    auto *upper = new QHBoxLayout;
    upper->addLayout(eqArea, 3);
    upper->addWidget(separator(this));
    upper->addWidget(
        new CompressorBlock(builder(), binding.section, CompressorBlock::Form::Output, this), 1);
    upper->addWidget(separator(this));
    upper->addLayout(settings, 1);

    auto *page = new QVBoxLayout(this);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
