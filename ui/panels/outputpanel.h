#pragma once

#include "ui/panels/channelpanel.h"

class QGridLayout;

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

    // Whether the levels stand over the compressor and the settings, beside the EQ and the
    // curve (a window too narrow for the levels, the compressor and the settings side by side).
    [[nodiscard]] bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool compact);

    Channel m_channel;
    QGridLayout *m_grid = nullptr;
    QWidget *m_levels = nullptr;
    QWidget *m_compressor = nullptr;
    QWidget *m_settings = nullptr;
    QWidget *m_eqSeparator = nullptr;
    QWidget *m_settingsSeparator = nullptr;
    bool m_compact = false;
};

} // namespace ui
