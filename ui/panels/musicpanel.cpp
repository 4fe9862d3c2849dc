/*
 * Builds the music channel's page. The base class first gets a spec of section, bypass field and
 * filter reset values; the constructor body then sends each declared row through the base's
 * builder and lays the controls out beside the EQ, with the curve below both.
 */
#include "ui/panels/musicpanel.h"

#include "ui/controls/textscaledlayout.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/panelbuilder.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kGap = 4;

ChannelPanel::Spec musicSpec()
{
    ChannelPanel::Spec spec;
    spec.section = QStringLiteral("music");
    spec.bypassPath = QStringLiteral("system.mscBypassed");
    // Filter members are named without their section here, unlike the full paths in musicRows().
    spec.resetFilters
        = { { QStringLiteral("hpfFreq"), 100 }, { QStringLiteral("lpfFreq"), 220000 } };
    spec.followsAutoEq = true;
    return spec;
}

std::vector<PanelRow> musicRows()
{
    // Four inputs side by side are wider than the filters' column at the smallest window.
    rows::Choice inputs;
    inputs.orientation = Qt::Vertical;
    // The input row carries no lock, so the source stays selectable in auto EQ. Both filters share
    // one label key; their headings tell them apart.
    return { { QStringLiteral("music.input"), inputs },
        PanelRow(QStringLiteral("music.hpfFreq"), rows::Freq(FreqSlider::Look::Hpf))
            .withLabel(QStringLiteral("eq.freqDot"))
            .withHeading(QStringLiteral("hpf"))
            .lockedInAutoEq(),
        PanelRow(QStringLiteral("music.lpfFreq"), rows::Freq(FreqSlider::Look::Lpf))
            .withLabel(QStringLiteral("eq.freqDot"))
            .withHeading(QStringLiteral("lpf"))
            .lockedInAutoEq() };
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

    auto *upper = new QHBoxLayout;
    // Stretches of 3 and 1 give the EQ most of the width; the line between them gets no share.
    upper->addWidget(eqPanel(), 3);
    upper->addWidget(separator(Qt::Vertical, this));
    upper->addLayout(side, 1);

    auto *page = new QVBoxLayout(this);
    // Thin margins and gaps leave the fifteen bars and the filters their room.
    TextScaledLayout::apply(this, page, kGap, kGap);
    page->addLayout(upper, 1);
    page->addWidget(curve(), 1);
}

} // namespace ui
