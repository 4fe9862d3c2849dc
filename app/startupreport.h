#pragma once

#include <QObject>

namespace device {
class DeviceService;
}

namespace app {

// Start-up figures for scripts and test runs. With MZ350_STARTUP_REPORT set it prints on
// standard error, after the first synchronisation with a processor, how it ended and the
// resident memory (the first frame is FirstFrameReport's, made before the window shows). With
// MZ350_EXIT_AFTER_SYNC set the program then ends: status 0 after a successful
// synchronisation, 1 otherwise. Inert when neither is set. UI thread.
class StartupReport : public QObject
{
    Q_OBJECT

public:
    explicit StartupReport(device::DeviceService &service, QObject *parent = nullptr);

    // Whether the program is to report anything; the first frame is reported only when asked
    // for figures.
    [[nodiscard]] static bool wanted();
    [[nodiscard]] static bool wantsFirstFrame();

private:
    void onSynchronisationState(const QString &state);

    bool m_print = false;
    bool m_exitAfterSync = false;
    QString m_syncResult;
};

} // namespace app
