#pragma once

#include "ui/panels/channelpanel.h"

namespace ui {

// The subwoofer output (section subwoofer, 5 bands): polarity, music and mic levels, volume and
// delay, an HPF and an LPF that cannot cross, and the five outputs whose master volume also
// drives the subwoofer (a toggle is checked while its field holds 0). The levels, the EQ and both
// filter groups refuse input in auto EQ mode. UI thread only.
class SubwooferPanel : public ChannelPanel
{
    Q_OBJECT

public:
    SubwooferPanel(
        EqPageServices &services, device::DeviceService &service, QWidget *parent = nullptr);
};

} // namespace ui
