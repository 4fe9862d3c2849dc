#include "ui/panels/channelpanels.h"

#include "ui/panels/effectpanel.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/panels/micpanel.h"
#include "ui/panels/musicpanel.h"
#include "ui/panels/outputpanel.h"
#include "ui/panels/subwooferpanel.h"
#include "ui/shell/devicepage.h"

namespace ui {

namespace {

DevicePage *pageOf(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto *page = qobject_cast<DevicePage *>(widget))
            return page;
    }
    return nullptr;
}

// The effect panel's memory lives with the page, which outlives every panel it shows.
EffectPanel *makeEffectPanel(
    EqPageServices &services, device::DeviceService &service, QWidget *parent)
{
    DevicePage *page = pageOf(parent);
    QObject &owner = page ? static_cast<QObject &>(*page) : static_cast<QObject &>(service);
    auto *panel = new EffectPanel(EffectPanelState::of(owner), services, service, parent);
    if (page)
        panel->setLoading(&page->loading(), page);
    return panel;
}

} // namespace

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
    case 3:
        return makeEffectPanel(services, service, parent);
    case 4:
        return new OutputPanel(OutputPanel::Channel::Main, services, service, parent);
    case 5:
        return new OutputPanel(OutputPanel::Channel::Surround, services, service, parent);
    case 6:
        return new OutputPanel(OutputPanel::Channel::Center, services, service, parent);
    case 7:
        return new SubwooferPanel(services, service, parent);
    default:
        return nullptr;
    }
}

} // namespace ui
