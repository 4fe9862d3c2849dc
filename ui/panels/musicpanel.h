#pragma once

#include "ui/panels/channelpanel.h"

namespace ui {

// The stereo music input: its EQ, input source and filters. The auto EQ sub control mode locks
// the EQ and the filters, never the input source. UI thread only.
class MusicPanel : public ChannelPanel
{
    Q_OBJECT

public:
    MusicPanel(EqPageServices &services, device::DeviceService &service, QWidget *parent = nullptr);
};

} // namespace ui
