/*
 * Runs one firmware update from finding the unit to closing its link, and publishes status,
 * progress and error through changed(). startUpdate() guards against a second run, hands the work
 * to the static run() and records the outcome. run() gets copies and guarded pointers instead of
 * members, because each co_await gives the event loop a chance to destroy the flow or the bridge.
 * Its order matters: the link is opened before the image is read, so each later exit has to
 * disconnect it.
 */
#include "device/firmware/firmwareupdateflow.h"

#include "device/io/hiddeviceio.h"
#include "device/logging.h"
#include "host/bridge/hostbridge.h"
#include "host/usb/processorids.h"

#include <QCoroTimer>
#include <QTimer>

namespace device {

FirmwareUpdateFlow::FirmwareUpdateFlow(host::HostBridge *bridge, FileReader readFile,
    std::chrono::milliseconds settleBeforeClose, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_readFile(std::move(readFile))
    , m_settle(settleBeforeClose)
{ }

void FirmwareUpdateFlow::setState(QString status, int progress)
{
    m_status = std::move(status);
    m_progress = progress;
    Q_EMIT changed();
}

QCoro::Task<bool> FirmwareUpdateFlow::startUpdate(QString path)
{
    if (m_updating)
        co_return false;
    // Set before the first co_await, so a second call made while this one is suspended is turned
    // away.
    m_updating = true;
    m_error = {};
    setState(QStringLiteral("Initializing..."), 0);
    // The flow may go away while the update runs (its dialog closed): run() works on copies
    // and the outcome is only recorded while the flow still exists.
    QPointer<FirmwareUpdateFlow> self(this);
    FirmwareUpdateError error = co_await run(self, m_bridge, m_readFile, m_settle, path);
    const bool succeeded = !error.failed();
    // Failure is decided by the kind, so an empty text still counts as failed and gets a wording
    // here.
    if (!succeeded && error.text.isEmpty())
        error.text = QStringLiteral("Unknown error");
    if (!succeeded)
        qCWarning(lcDevice) << "firmware update failed:" << error.text;
    // With the flow gone, the caller still gets the true outcome; no member may be touched from
    // here.
    if (!self)
        co_return succeeded;
    if (succeeded) {
        m_status = QStringLiteral("Firmware update completed successfully");
        m_progress = 100;
    } else {
        m_status = QStringLiteral("Failed to update: ") + error.text;
        m_progress = 0;
    }
    m_error = std::move(error);
    // Error and running flag are final before changed() goes out, so a slot reads a consistent
    // state and may start the next update.
    m_updating = false;
    Q_EMIT changed();
    co_return succeeded;
}

QCoro::Task<FirmwareUpdateError> FirmwareUpdateFlow::run(QPointer<FirmwareUpdateFlow> self,
    QPointer<host::HostBridge> bridge, FileReader readFile, std::chrono::milliseconds settle,
    QString path)
{
    using Kind = FirmwareUpdateError::Kind;
    const FirmwareUpdateError noDevice { Kind::NoDevice, QStringLiteral("No device found") };
    if (!bridge)
        co_return noDevice;
    const host::HostReply listing = co_await bridge->call(QStringLiteral("hid_io_list"));
    std::shared_ptr<HidDeviceIo> io;
    // The bridge is tested again because it may have been destroyed while the list was awaited.
    if (bridge && listing.isOk() && listing.value().is_array()) {
        for (const host::Json &entry : listing.value()) {
            // Both ids must match; a missing one reads as 0.
            if (entry.value("pid", 0) == host::kUpdateModeProductId
                && entry.value("vid", 0) == host::kUpdateModeVendorId) {
                io = std::make_shared<HidDeviceIo>(bridge, entry.value("id", quint64(0)),
                    host::kUpdateModeProductId, host::kUpdateModeVendorId);
                break;
            }
        }
    }
    if (!io || !co_await io->connect())
        co_return noDevice;

    const Result<QByteArray> image = co_await readFile(path);
    // Nobody is left to follow an update that has not begun: the unit is let go untouched.
    if (!image || !self) {
        co_await io->disconnect();
        // When the read failed and the flow is gone too, the read error is the one returned.
        if (!image)
            co_return FirmwareUpdateError { Kind::ImageUnreadable, image.error() };
        co_return FirmwareUpdateError { Kind::Abandoned, QStringLiteral("update abandoned") };
    }
    FirmwareUpdater updater(io);
    // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
    const FirmwareProgressCallback onProgress = [self](const FirmwareProgress &report) {
        // From here on the flow's end silences the reports but does not stop the update.
        if (self)
            self->setState(report.stage, report.progress);
    };
    const Result<void> updated = co_await updater.updateFirmware(image.value(), onProgress);
    if (updated) {
        // Give the processor a moment to finish before its link goes away.
        QTimer settleTimer;
        settleTimer.setSingleShot(true);
        settleTimer.start(settle);
        co_await settleTimer;
    }
    co_await io->disconnect();
    if (!updated)
        co_return FirmwareUpdateError { Kind::UpdateFailed, updated.error() };
    co_return FirmwareUpdateError {};
}

} // namespace device
