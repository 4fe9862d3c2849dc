#pragma once

#include "ui/base/platform.h"
#include "ui/dialogs/dirtychecker.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;

namespace device {
class DeviceService;
}

namespace ui {

class HeadingLabel;
class LockSection;
class PasswordChangeForm;
class PresetSection;
class StartupVolumes;

// The System dialog's content: start-up volumes on the left; preset management and the
// installer locks on the right with the password change form below them; the unstored-changes
// notice and the version line at the foot. Reports, the loading overlay, the preset file flows
// and the licence page are asked of the page through signals. The service must outlive it; UI
// thread only.
class SystemPanel : public QWidget
{
    Q_OBJECT

public:
    static const QStringList &trackedPaths();

    explicit SystemPanel(device::DeviceService &service, QWidget *parent = nullptr,
        std::chrono::milliseconds baselineDelay = DirtyChecker::kBaselineDelay);

    [[nodiscard]] DirtyChecker *dirtyChecker() const { return m_checker; }
    [[nodiscard]] StartupVolumes *startupVolumes() const { return m_volumes; }
    [[nodiscard]] PresetSection *presetSection() const { return m_presets; }
    [[nodiscard]] LockSection *lockSection() const { return m_locks; }
    [[nodiscard]] PasswordChangeForm *passwordForm() const { return m_form; }
    [[nodiscard]] HeadingLabel *notice() const { return m_notice; }
    [[nodiscard]] QLabel *versionLine() const { return m_version; }
    [[nodiscard]] QPushButton *licenseLink() const { return m_license; }

Q_SIGNALS:
    void reportRequested(ui::Platform::MessageKind kind, const QString &key);
    void loadingRequested(const QString &key);
    void loadingCloseRequested();
    void openProfileRequested();
    void saveProfileRequested();
    void licenseRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QPointer<device::DeviceService> m_service;
    StartupVolumes *m_volumes;
    PresetSection *m_presets;
    LockSection *m_locks;
    PasswordChangeForm *m_form;
    HeadingLabel *m_notice;
    QLabel *m_version;
    QPushButton *m_license;
    DirtyChecker *m_checker;
};

} // namespace ui
