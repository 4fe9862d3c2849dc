#pragma once

#include "ui/panels/channelpanel.h"

namespace ui {

// A microphone channel (Mic 1.2 on section mic1, Mic 3 on section mic3): makeup gain, HPF and
// feedback control above its EQ, the compressor beside them. The second channel's bypass flag
// is system.mic2Bypassed. Not affected by the auto EQ mode. UI thread only.
class MicPanel : public ChannelPanel
{
    Q_OBJECT

public:
    enum class Channel { Mic1, Mic3 };

    MicPanel(Channel channel, EqPageServices &services, device::DeviceService &service,
        QWidget *parent = nullptr);

    [[nodiscard]] Channel channel() const { return m_channel; }

private:
    Channel m_channel;
};

} // namespace ui
