/*
 * Turns a tab index into a newly built panel: the switch picks the subclass and, for microphone
 * and output panels, the channel it stands for.
 */
#include "ui/panels/channelpanels.h"

#include "ui/eq/eqpageservices.h"
#include "ui/panels/effectpanel.h"
#include "ui/panels/micpanel.h"
#include "ui/panels/musicpanel.h"
#include "ui/panels/outputpanel.h"
#include "ui/panels/subwooferpanel.h"

namespace ui {

// Nothing is cached here, so two calls with one index give two separate panels; effectState is
// handed on for index 3 alone.
ChannelPanel *makeChannelPanel(int index, EqPageServices &services, EffectPanelState &effectState,
    device::DeviceService &service, QWidget *parent)
{
    switch (index) {
    case 0:
        return new MusicPanel(services, service, parent);
    case 1:
        return new MicPanel(MicPanel::Channel::Mic1, services, service, parent);
    case 2:
        return new MicPanel(MicPanel::Channel::Mic3, services, service, parent);
    case 3:
        return new EffectPanel(effectState, services, service, parent);
    case 4:
        return new OutputPanel(OutputPanel::Channel::Main, services, service, parent);
    case 5:
        return new OutputPanel(OutputPanel::Channel::Surround, services, service, parent);
    case 6:
        return new OutputPanel(OutputPanel::Channel::Center, services, service, parent);
    case 7:
        return new SubwooferPanel(services, service, parent);
    // An index outside 0 to 7, such as -1, builds nothing, so callers test the result.
    default:
        return nullptr;
    }
}

} // namespace ui
