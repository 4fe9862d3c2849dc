#pragma once

#include "ui/dialogs/dirtychecker.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace device {
class DeviceService;
}

namespace ui {

class FieldDropDown;
class HeadingLabel;
class StartupVolumes;

// The device options dialog's content: start-up volumes on the left; start-up mode, save mode,
// music excitation and current speaker on the right, each written at once, with the
// unstored-changes notice below (stored through the System dialog's Write). The service must
// outlive it; UI thread only.
class DeviceOptionsPanel : public QWidget
{
    Q_OBJECT

public:
    static const QStringList &trackedPaths();

    explicit DeviceOptionsPanel(device::DeviceService &service, QWidget *parent = nullptr,
        std::chrono::milliseconds baselineDelay = DirtyChecker::kBaselineDelay);

    [[nodiscard]] DirtyChecker *dirtyChecker() const { return m_checker; }
    [[nodiscard]] StartupVolumes *startupVolumes() const { return m_volumes; }
    [[nodiscard]] FieldDropDown *startupMode() const { return m_startup; }
    [[nodiscard]] FieldDropDown *saveMode() const { return m_autoSave; }
    [[nodiscard]] FieldDropDown *musicExcitation() const { return m_musicEx; }
    [[nodiscard]] FieldDropDown *currentSpeaker() const { return m_speaker; }
    [[nodiscard]] HeadingLabel *notice() const { return m_notice; }
    // Lists the session's speaker names afresh.
    void refreshSpeakers();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<device::DeviceService> m_service;
    StartupVolumes *m_volumes;
    FieldDropDown *m_startup;
    FieldDropDown *m_autoSave;
    FieldDropDown *m_musicEx;
    FieldDropDown *m_speaker;
    HeadingLabel *m_notice;
    DirtyChecker *m_checker;
};

} // namespace ui
