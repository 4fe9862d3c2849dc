#pragma once

#include "ui/panels/channelpanel.h"

namespace ui {

// An output channel with a level mix: Main (section lr, 10 bands), Surr (surround, 7 bands) or
// Center (center, 7 bands). The mix levels, the EQ and the HPF group refuse input in auto EQ
// mode; the channel volumes, delays and compressor stay usable. UI thread only.
class OutputPanel : public ChannelPanel
{
    Q_OBJECT

public:
    enum class Channel { Main, Surround, Center };

    OutputPanel(Channel channel, EqPageServices &services, device::DeviceService &service,
        QWidget *parent = nullptr);

    [[nodiscard]] Channel channel() const { return m_channel; }

private:
    Channel m_channel;
};

} // namespace ui
