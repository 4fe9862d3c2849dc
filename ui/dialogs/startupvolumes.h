#pragma once

#include <QWidget>

#include <array>

namespace device {
class FieldBinding;
class SessionTrees;
} // namespace device

namespace ui {

class VolumeSlider;

// The start-up volumes of the music, mic and effect channels: per channel a heading and an Init
// and a Max slider (0 to 80), each bound to its field and written at once. Init never exceeds
// Max: a Max lowered below Init pulls Init down on the next turn, which writes Init too. Shared
// by the System and the device options dialogs. The trees must outlive it; UI thread.
class StartupVolumes : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximum = 80;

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
        device::FieldBinding *binding = nullptr;
    };

    Bound bind(device::SessionTrees &trees, const char *path, const char *labelKey);

    std::array<Bound, 6> m_bound {};
};

} // namespace ui
