#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace device {
class DeviceService;
}

namespace ui {

class BottomBarHost;

class Selector;

// The bar at the foot of a channel panel. Left: Bypass (red while on), Reset, undo and redo of
// the hosting panel, hidden when no host is given; Ctrl+Z and Ctrl+Y undo and redo while the
// bar is shown; undo and redo are dimmed and disabled while the host has nothing to undo or
// redo. Right: Mode Copy and the sing/disco choice while the sub control mode is manual,
// and always the manual/auto choice. It reads the device service afresh whenever a new tree is
// in force. The host and the service outlive the bar. UI thread only.
class BottomBar : public QWidget
{
    Q_OBJECT

public:
    BottomBar(device::DeviceService &service, BottomBarHost *host, QWidget *parent = nullptr);
    ~BottomBar() override;

    [[nodiscard]] QPushButton *bypassButton() const { return m_bypass; }
    [[nodiscard]] QPushButton *resetButton() const { return m_reset; }
    [[nodiscard]] QPushButton *undoButton() const { return m_undo; }
    [[nodiscard]] QPushButton *redoButton() const { return m_redo; }
    [[nodiscard]] QPushButton *copyModeButton() const { return m_copyMode; }
    [[nodiscard]] Selector *singDance() const { return m_singDance; }
    [[nodiscard]] Selector *manualAuto() const { return m_manualAuto; }
    void applyScale(int base);
    // Asks a yes/no question (the page's native box). With one given, Reset first asks whether
    // to replace the channel's bands, naming how many change (our addition); without, it
    // resets at once.
    using Confirmation = std::function<QCoro::Task<bool>(QString question)>;
    void setResetConfirmation(Confirmation confirmation)
    {
        m_confirmReset = std::move(confirmation);
    }
    // The question Reset asks.
    [[nodiscard]] QString resetQuestion() const;
    // Shows the host's bypass, the sing/dance family and the sub control mode again; the page
    // calls it when the host's bypass changes under the bar (a new tree, another EQ type).
    void refresh();
    // The other family (while the sub control mode is manual) and the other sub control mode,
    // as choosing them on the bar does; the Edit menu's keys call them.
    void switchSingDance();
    void switchManualAuto();

Q_SIGNALS:
    // The copy-mode flow is the page's; the bar only asks for it.
    void copyModeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> resetAfterAsking();
    void retranslate();
    void inkArrows();
    void showHistory();

    QPointer<device::DeviceService> m_service;
    BottomBarHost *m_host = nullptr;
    Confirmation m_confirmReset;
    QWidget *m_left = nullptr;
    QPushButton *m_bypass = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    QPushButton *m_copyMode = nullptr;
    Selector *m_singDance = nullptr;
    Selector *m_manualAuto = nullptr;
};

} // namespace ui
