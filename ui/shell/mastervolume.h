#pragma once

#include <QWidget>

namespace device {
class SessionTrees;
} // namespace device

namespace ui {

class VolumeSlider;

// One master volume of the left bar: a vertical volume slider over the volume field's range with
// its mute button, its upper limit taken from a field (the channel's maximum volume). Bound to
// three field paths of the active tree: a user change stores and writes the field at once, and
// any change of the three fields, by anyone, is shown. Lowering the limit below the volume makes
// the slider write the volume down to it on the next turn. UI thread only.
class MasterVolume : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        const char *labelKey;
        const char *volume;
        const char *mute;
        const char *limit;
    };

    MasterVolume(device::SessionTrees &trees, const Fields &fields, QWidget *parent = nullptr);

    [[nodiscard]] VolumeSlider *slider() const { return m_slider; }

private:
    VolumeSlider *m_slider = nullptr;
};

} // namespace ui
