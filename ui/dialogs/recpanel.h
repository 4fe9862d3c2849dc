#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;

namespace device {
class SessionTrees;
}

namespace ui {

class RecSlider;
class VolumeSlider;
class SliderControl;

// The record outputs' mixer: for each of the two record outputs (Rec.L, Rec.R) seven send
// levels with polarity and the output volume, every change written at once. Holds no values of
// its own; each control follows its field in the session's active tree. Shown inside the Rec
// dialog; the trees must outlive it. UI thread only.
class RecPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kOutputs = 2;
    static constexpr int kSends = 7;

    explicit RecPanel(device::SessionTrees &trees, QWidget *parent = nullptr);

    // Send `position` (0 … 6) of output `output` (0 Rec.L, 1 Rec.R).
    [[nodiscard]] RecSlider *send(int output, int position) const;
    [[nodiscard]] VolumeSlider *volume(int output) const;
    // The control bound to a field path ("rec2.micVol"), or null.
    [[nodiscard]] SliderControl *control(const QString &path) const;
    void setAccentColor(const QColor &color);

private:
    QWidget *makeOutput(device::SessionTrees &trees, int output);

    std::array<std::array<RecSlider *, kSends>, kOutputs> m_sends {};
    std::array<VolumeSlider *, kOutputs> m_volumes {};
    std::array<QString, kOutputs> m_sections;
};

} // namespace ui
