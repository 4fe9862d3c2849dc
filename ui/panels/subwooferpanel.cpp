/*
 * Lays out the subwoofer page once, in the constructor, and adds no state or behaviour of its own.
 * A spec tells the base panel which section, bypass field and filters it works on. The builder
 * then makes rows that are tied to their fields by path strings. The rows are gathered into
 * columns, the columns into a grid beside the EQ panel, and the curve goes underneath. What
 * happens after construction is left to the base class and the rows.
 */
#include "ui/panels/subwooferpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/headinglabel.h"
#include "ui/panels/outputrows.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/slopedropdown.h"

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

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    return line;
}

} // namespace

SubwooferPanel::SubwooferPanel(
    EqPageServices &services, device::DeviceService &service, QWidget *parent)
    : ChannelPanel(services, service, subwooferSpec(), parent)
{
    const PanelRow polarity = PanelRow::choice(QStringLiteral("sub.phase"),
        QStringLiteral("subwoofer.polarity"), { QStringLiteral("0°"), QStringLiteral("180°") });

    auto *volumes = new QVBoxLayout;
    volumes->addWidget(builder().build(polarity));
    // Only the first entry spells out std::pair; the loop's element type is deduced from it, and
    // the plain braces after it convert to that type.
    for (const auto &[key, path] :
        { std::pair { "sub.mscVol", "subwoofer.mscVol" }, { "sub.micVol", "subwoofer.micVol" } }) {
        PanelRow level = PanelRow::level(QLatin1String(key), QLatin1String(path));
        level.disabledInAutoEq = true;
        volumes->addWidget(builder().build(level));
    }
    volumes->addWidget(builder().build(OutputRows::volume(QStringLiteral("sub.vol"),
        QStringLiteral("subwoofer.vol"), QStringLiteral("system.subMute"))));
    volumes->addWidget(builder().build(
        OutputRows::delay(QStringLiteral("sub.delay"), QStringLiteral("subwoofer.delay"))));
    // Takes the spare height, so the rows stay packed at the top.
    volumes->addStretch(1);

    // The slider limits of both filters follow the other's frequency (showFilters()).
    auto *settings = new QVBoxLayout;
    settings->addWidget(OutputRows::filterGroup(builder(),
        { QStringLiteral("sub.hpf"), QStringLiteral("subwoofer.hpfSlope"), SlopeDropDown::fiveWay(),
            QStringLiteral("subwoofer.hpfFreq"), FreqSlider::Look::Hpf }));
    settings->addWidget(OutputRows::filterGroup(builder(),
        { QStringLiteral("sub.lpf"), QStringLiteral("subwoofer.lpfSlope"), SlopeDropDown::fiveWay(),
            QStringLiteral("subwoofer.lpfFreq"), FreqSlider::Look::Lpf }));

    settings->addStretch(1);

    // The outputs the subwoofer follows: the processor keeps 0 for "follows", 1 for "does not".
    // Five captions side by side need more than the filter column's width, so the row runs
    // under the volume and filter columns.
    auto *control = new QVBoxLayout;
    control->addWidget(new HeadingLabel(QStringLiteral("sub.control"), nullptr, this));
    auto *toggles = new QHBoxLayout;
    for (const auto &[key, member] : { std::pair { "sub.msc", "subCtrlMscCh" },
             { "sub.lr", "subCtrlLrCh" }, { "sub.surround", "subCtrlSCh" },
             { "sub.center", "subCtrlCCh" }, { "sub.subwoofer", "subCtrlSubCh" } }) {
        PanelRow toggle;
        toggle.kind = PanelRow::Kind::Toggle;
        toggle.labelKey = QLatin1String(key);
        // Gives, for the first entry, the path "subwoofer.subCtrlMscCh".
        toggle.path = u"subwoofer." + QLatin1String(member);
        // A stored 0 must show as checked; without the inversion an output the subwoofer follows
        // would look switched off.
        toggle.inverted = true;
        QWidget *item = builder().build(toggle);
        // Captions side by side must not run into each other.
        item->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        toggles->addWidget(item);
    }
    toggles->addStretch(1);
    control->addLayout(toggles);
    // Comes after both filter groups are built, since each one's limits depend on the other's
    // frequency.
    showFilters();

    // Columns 0 to 3 span both rows. Volumes and filters take row 0 only, which leaves row 1 free
    // for the toggles across columns 4 to 6.
    auto *upper = new QGridLayout;
    upper->addWidget(eqPanel(), 0, 0, 2, 1);
    upper->addWidget(separator(this), 0, 1, 2, 1);
    upper->addWidget(new CompressorBlock(builder(), QStringLiteral("subwoofer"),
                         CompressorBlock::Form::Output, this),
        0, 2, 2, 1);
    upper->addWidget(separator(this), 0, 3, 2, 1);
    upper->addLayout(volumes, 0, 4);
    // This line stops at row 0, because the toggles pass beneath it.
    upper->addWidget(separator(this), 0, 5);
    upper->addLayout(settings, 0, 6);
    upper->addLayout(control, 1, 4, 1, 3);
    // Of six shares of width the EQ gets three and the compressor, volumes and filters one each;
    // the separator columns have no stretch and stay narrow.
    upper->setColumnStretch(0, 3);
    upper->setColumnStretch(2, 1);
    upper->setColumnStretch(4, 1);
    upper->setColumnStretch(6, 1);
    upper->setRowStretch(0, 1);

    // Seven columns of controls barely fit the design width: thin margins and gaps leave
    // the controls their room.
    TextScaledLayout::apply(this, upper, 0, kGap);
    // The nested layouts were made without a parent; adding the grid to this one brings them all
    // under the panel.
    auto *page = new QVBoxLayout(this);
    TextScaledLayout::apply(this, page, kGap, kGap);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
