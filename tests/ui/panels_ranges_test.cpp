#include "model/params/fieldcatalogue.h"
#include "tests/support/panelfixture.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/slidercontrol.h"
#include "ui/panels/effectpanel.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/panels/micpanel.h"
#include "ui/panels/musicpanel.h"
#include "ui/panels/outputpanel.h"
#include "ui/panels/subwooferpanel.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace {

// Every slider the panel built over a plain field spans exactly the field's range (a level's
// slider counts in its own units and is left out); returns how many were compared.
template<typename Panel> int checkSliders(PanelRig<Panel> &rig, const QStringList &coupled = {})
{
    int compared = 0;
    for (const QString &path : rig.panel->builder().paths()) {
        SCOPED_TRACE(path.toStdString());
        auto *slider = qobject_cast<ui::SliderControl *>(rig.panel->builder().control(path));
        if (!slider || qobject_cast<ui::DeVolumeSlider *>(slider))
            continue;
        const auto limits = model::fieldLimits(path.toStdString());
        EXPECT_TRUE(limits.has_value());
        if (!limits)
            continue;
        // The subwoofer's filters meet at run time: each stays within the field's range.
        if (coupled.contains(path)) {
            EXPECT_GE(slider->minimum(), limits->minimum);
            EXPECT_LE(slider->maximum(), limits->maximum);
        } else {
            EXPECT_EQ(slider->minimum(), limits->minimum);
            EXPECT_EQ(slider->maximum(), limits->maximum);
        }
        ++compared;
    }
    return compared;
}

} // namespace

// The screens and the tool share one table of ranges: a panel's sliders take theirs from it.
TEST(PanelRanges, SlidersSpanTheirFieldsRange)
{
    {
        PanelRig<ui::MusicPanel> rig(0);
        EXPECT_GT(checkSliders(rig), 0);
    }
    {
        PanelRig<ui::MicPanel> rig(0, ui::MicPanel::Channel::Mic3);
        EXPECT_GT(checkSliders(rig), 0);
    }
    {
        PanelRig<ui::OutputPanel> rig(0, ui::OutputPanel::Channel::Main);
        EXPECT_GT(checkSliders(rig), 0);
    }
    {
        PanelRig<ui::SubwooferPanel> rig(0);
        EXPECT_GT(checkSliders(rig,
                      { QStringLiteral("subwoofer.hpfFreq"), QStringLiteral("subwoofer.lpfFreq") }),
            0);
    }
    ui::EffectPanelState state;
    PanelRig<ui::EffectPanel> rig(0, state);
    rig.panel->setSelectedEqType(1);
    EXPECT_GT(checkSliders(rig), 0);
}
