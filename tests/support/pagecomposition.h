#pragma once

#include "device/stack/devicestack.h"
#include "host/bridge/hostbridge.h"
#include "ui/base/platform.h"
#include "ui/eq/eqpageservices.h"
#include "ui/panels/effectpanelstate.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/devicepage.h"
#include "ui/shell/pagefeedback.h"
#include "ui/text/textservice.h"

#include <memory>

namespace uitest {

// A device page composed as the program composes it (app/main.cpp): the device stack over the
// bridge, the language switch, the EQ services, the effect panel's memory and the feedback
// beside it, the page over them. The page goes first, then what it used; the bridge and the
// platform are the caller's and outlive this. As in the program, the stack is closed only by
// whoever awaits close() (a test that leaves it open lets its link go without waiting).
struct PageComposition
{
    PageComposition(host::HostBridge &bridge, ui::Platform &platform,
        device::DeviceStackOptions options, ui::ConnectionController::Options link = {})
        : stack(&bridge, std::move(options))
        , feedback(platform)
        , page(std::make_unique<ui::DevicePage>(stack, bridge, platform, texts, eqServices,
              effectPanelState, feedback, std::move(link)))
    { }

    device::DeviceStack stack;
    ui::text::TextService texts;
    ui::EqPageServices eqServices;
    ui::EffectPanelState effectPanelState;
    ui::PageFeedback feedback;
    std::unique_ptr<ui::DevicePage> page;
};

} // namespace uitest
