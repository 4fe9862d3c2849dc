#pragma once

#include "device/firmware/firmwareupdateerror.h"
#include "device/firmware/firmwareupdater.h"

#include <QObject>
#include <QPointer>

#include <chrono>

namespace host {
class HostBridge;
}

namespace device {

// The firmware update as the user runs it, without its dialog: find the unit waiting for
// firmware among the host's USB devices, read the image, update, report status and progress,
// close the unit's link. The caller closes the normal connection before and reopens it after.
// UI thread only.
class FirmwareUpdateFlow : public QObject
{
    Q_OBJECT

public:
    using FileReader = std::function<QCoro::Task<Result<QByteArray>>(QString path)>;

    FirmwareUpdateFlow(host::HostBridge *bridge, FileReader readFile,
        std::chrono::milliseconds settleBeforeClose = std::chrono::seconds(1),
        QObject *parent = nullptr);

    // Runs one update; true on success. Does nothing and returns false while one runs. The
    // flow may be destroyed meanwhile: an update not yet begun is then abandoned (the unit's
    // link closed), one under way runs to its end.
    QCoro::Task<bool> startUpdate(QString path);

    // The status line in English, the failure's text included ("Failed to update: " and the
    // error); the stage texts are the updater's own.
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] int progress() const { return m_progress; }
    [[nodiscard]] bool isUpdating() const { return m_updating; }
    // Why the last update failed; none while one runs or after a success.
    [[nodiscard]] const FirmwareUpdateError &error() const { return m_error; }

Q_SIGNALS:
    // Status text, progress, error or the running flag changed.
    void changed();

private:
    static QCoro::Task<FirmwareUpdateError> run(QPointer<FirmwareUpdateFlow> self,
        QPointer<host::HostBridge> bridge, FileReader readFile, std::chrono::milliseconds settle,
        QString path);
    void setState(QString status, int progress);

    QPointer<host::HostBridge> m_bridge;
    FileReader m_readFile;
    std::chrono::milliseconds m_settle;
    QString m_status;
    int m_progress = 0;
    FirmwareUpdateError m_error;
    bool m_updating = false;
};

} // namespace device
