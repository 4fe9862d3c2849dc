#include "ui/panels/channelpanels.h"

#include "ui/panels/micpanel.h"
#include "ui/panels/musicpanel.h"

namespace ui {

ChannelPanel *makeChannelPanel(
    int index, EqPageServices &services, device::DeviceService &service, QWidget *parent)
{
    switch (index) {
    case 0:
        return new MusicPanel(services, service, parent);
    case 1:
        return new MicPanel(MicPanel::Channel::Mic1, services, service, parent);
    case 2:
        return new MicPanel(MicPanel::Channel::Mic3, services, service, parent);
    default:
        return nullptr;
    }
}

} // namespace ui
