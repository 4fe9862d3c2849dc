#pragma once

class QWidget;

namespace device {
class DeviceService;
}

namespace ui {

class ChannelPanel;
class EffectPanelState;
class EqPageServices;

// The channel panel of a tab index (0 Music, 1 Mic 1.2, 2 Mic 3, 3 Effect, 4 Main, 5 Surr,
// 6 Center, 7 Sub), or null for a tab that has none; the page's panel area calls it when the tab
// is chosen. The effect panel keeps its memory in the page's EffectPanelState, which outlives
// it; the page hands it the loading overlay (EffectPanel::setLoading()).
[[nodiscard]] ChannelPanel *makeChannelPanel(int index, EqPageServices &services,
    EffectPanelState &effectState, device::DeviceService &service, QWidget *parent);

} // namespace ui
