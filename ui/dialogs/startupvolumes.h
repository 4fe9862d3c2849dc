#pragma once

#include <QWidget>

#include <array>

namespace device {
class FieldBinding;
class SessionTrees;
} // namespace device

namespace ui {

class BoundControl;
class VolumeSlider;

// The start-up volumes of the music, mic and effect channels: per channel a heading and an Init
// and a Max slider over the field's range, each bound to its field and written at once. Init is
// never stored above Max: Init's slider stops at Max, and a Max lowered below Init writes Init down
// to it first, then Max. Shared by the System and the device options dialogs. The trees must
// outlive it; UI thread.
class StartupVolumes : public QWidget
{
    Q_OBJECT

public:
    struct Channel
    {
        const char *headingKey;
        const char *initPath;
        const char *maxPath;
    };
    static constexpr std::array<Channel, 3> kChannels { {
        { "app.vol_msc", "music.initVol", "music.maxVol" },
        { "app.vol_mic", "mic1.initVol", "mic1.maxVol" },
        { "app.vol_eff", "effect.initVol", "effect.maxVol" },
    } };

    explicit StartupVolumes(device::SessionTrees &trees, QWidget *parent = nullptr);

    // The slider bound to a path of kChannels, or null.
    [[nodiscard]] VolumeSlider *slider(const QString &path) const;

private:
    struct Bound
    {
        VolumeSlider *slider = nullptr;
        BoundControl *bound = nullptr;
    };

    // lowerFirst: a field that must not exceed this one; a lower value is written to it first.
    Bound make(device::SessionTrees &trees, const char *path, const char *labelKey,
        device::FieldBinding *lowerFirst = nullptr);

    std::array<Bound, 6> m_bound {};
};

} // namespace ui
