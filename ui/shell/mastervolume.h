#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace device {
class FieldBinding;
class SessionTrees;
} // namespace device

namespace ui {

// One master volume of the left bar: a vertical volume over 0 … 80 with its mute switch, the
// value held to an upper limit that is itself a field (the channel's maximum volume). Bound to
// three field paths of the active tree; a user change stores and writes the field at once, and
// any change of the three fields, by anyone, is shown. Lowering the limit below the volume pulls
// the volume down to it on the next turn and writes it. UI thread only.
class MasterVolume : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTrackMax = 80;

    struct Fields
    {
        const char *labelKey;
        const char *volume;
        const char *mute;
        const char *limit;
    };

    MasterVolume(device::SessionTrees &trees, const Fields &fields, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QToolButton *muteButton() const { return m_mute; }
    [[nodiscard]] int limit() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void onUserValue(int value);
    void onLimitChanged();
    void retranslate();

    QByteArray m_labelKey;
    device::FieldBinding *m_volume = nullptr;
    device::FieldBinding *m_muted = nullptr;
    device::FieldBinding *m_limit = nullptr;
    QLabel *m_label = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_value = nullptr;
    QToolButton *m_mute = nullptr;
    bool m_pullPending = false;
};

} // namespace ui
