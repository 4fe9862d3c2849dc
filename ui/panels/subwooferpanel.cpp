#include "ui/panels/subwooferpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/outputrows.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kGap = 4;

// Runs before any part of the panel exists, as its result is an argument to the base constructor.
// Filter names here are bare ("hpfFreq"), while the row paths below carry the section
// ("subwoofer.hpfFreq"). The bypass field is a full path because it lies under "system", outside
// the section.
ChannelPanel::Spec subwooferSpec()
{
    ChannelPanel::Spec spec;
    spec.section = QStringLiteral("subwoofer");
    spec.bypassPath = QStringLiteral("system.subBypassed");
    spec.resetFilters = { { QStringLiteral("hpfFreq"), 100 }, { QStringLiteral("lpfFreq"), 3030 } };
    spec.followsAutoEq = true;
    spec.coupledFilters = true;
    return spec;
}

} // namespace

SubwooferPanel::SubwooferPanel(
    EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, subwooferSpec(), parent)
{
    auto *volumes = new QVBoxLayout;
    volumes->addWidget(builder().build({ QStringLiteral("subwoofer.polarity"), rows::Choice {} }));
    for (const char *path : { "subwoofer.mscVol", "subwoofer.micVol" })
        volumes->addWidget(
            builder().build(PanelRow(QLatin1String(path), rows::Level {}).lockedInAutoEq()));
    volumes->addWidget(builder().build(
        OutputRows::volume(QStringLiteral("subwoofer.vol"), QStringLiteral("system.subMute"))));
    volumes->addWidget(builder().build({ QStringLiteral("subwoofer.delay") }));
    volumes->addStretch(1);

    // The slider limits of both filters follow the other's frequency (showFilters()).
    auto *settings = new QVBoxLayout;
    settings->addWidget(OutputRows::filterGroup(builder(),
        { QStringLiteral("subwoofer.hpfSlope"), QStringLiteral("subwoofer.hpfFreq"),
            FreqSlider::Look::Hpf }));
    settings->addWidget(OutputRows::filterGroup(builder(),
        { QStringLiteral("subwoofer.lpfSlope"), QStringLiteral("subwoofer.lpfFreq"),
            FreqSlider::Look::Lpf }));

    settings->addStretch(1);

    // The outputs the subwoofer follows (the catalogue knows these toggles read inverted).
    // Five captions side by side need more than the filter column's width, so the row runs
    // under the volume and filter columns.
    auto *control = new QVBoxLayout;
    control->addWidget(new HeadingLabel(QStringLiteral("sub.control"), nullptr, this));
    auto *toggles = new QHBoxLayout;
    for (const char *member :
        { "subCtrlMscCh", "subCtrlLrCh", "subCtrlSCh", "subCtrlCCh", "subCtrlSubCh" }) {
        QWidget *item = builder().build({ u"subwoofer." + QLatin1String(member), rows::Toggle {} });
        // Captions side by side must not run into each other.
        item->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        toggles->addWidget(item);
    }
    toggles->addStretch(1);
    control->addLayout(toggles);
    showFilters();

    auto *upper = new QGridLayout;
    upper->addWidget(eqPanel(), 0, 0, 2, 1);
    upper->addWidget(separator(Qt::Vertical, this), 0, 1, 2, 1);
    upper->addWidget(new CompressorBlock(builder(), QStringLiteral("subwoofer"), this), 0, 2, 2, 1);
    upper->addWidget(separator(Qt::Vertical, this), 0, 3, 2, 1);
    upper->addLayout(volumes, 0, 4);
    upper->addWidget(separator(Qt::Vertical, this), 0, 5);
    upper->addLayout(settings, 0, 6);
    upper->addLayout(control, 1, 4, 1, 3);
    upper->setColumnStretch(0, 3);
    upper->setColumnStretch(2, 1);
    upper->setColumnStretch(4, 1);
    upper->setColumnStretch(6, 1);
    upper->setRowStretch(0, 1);

    // Seven columns of controls barely fit the smallest window: the lines between them are
    // their gaps.
    TextScaledLayout::apply(this, upper, 0, 1);
    auto *page = new QVBoxLayout(this);
    TextScaledLayout::apply(this, page, kGap, kGap);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
