#pragma once

#include "device/result.h"
#include "device/session/backupbeforeaction.h"
#include "device/session/buildinfo.h"
#include "device/session/fieldapply.h"
#include "device/session/installerlock.h"
#include "device/session/modeoperations.h"
#include "device/session/presetfiles.h"
#include "device/session/sessiontrees.h"
#include "device/session/speakerslots.h"
#include "device/session/unsavedchanges.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <string_view>

namespace host {
class HostBridge;
}

namespace device {

class DeviceConnection;
class FileAccess;
class RequestEngine;

// The device session the screens bind to: owns the parts (trees with their announcements, mode
// operations, preset files, speaker slots, installer lock, build info), runs the synchronisation
// after each connection and clears the installer state when the link ends. One per device page,
// UI thread only; bridge, engine, connection and file access must outlive it.
//
// Synchronisation runs on every connectionEstablished() of the connection given here (the
// shell's case). A tool that wants to decide itself constructs the service after connecting and
// calls synchronize() when it needs the trees.
//
// Announcements: deviceInfoChanged() when the active tree is replaced or reloaded (and
// trees().fieldChanged for single fields); subControlModeChanged(mode); singModeChanged(mode);
// synchoronizeState("begin" | "success" | "fail" | "complete"); deviceLost() after a loss of the
// link, for the error box SessionOutcome::DeviceDisconnected titled BuildInfo::productName().
class DeviceService : public QObject
{
    Q_OBJECT

public:
    // Builds the trees and selects the sing tree (its writes find no link and are dropped);
    // subscribes to the connection's announcements. Call initialize() once the event loop runs.
    DeviceService(host::HostBridge *bridge, RequestEngine *engine, DeviceConnection *connection,
        FileAccess *files, QObject *parent = nullptr);
    ~DeviceService() override;

    SessionTrees &trees() { return m_trees; }
    ModeOperations &modes() { return m_modes; }
    PresetFiles &presetFiles() { return m_presetFiles; }
    SpeakerSlots &speakerSlots() { return m_speakerSlots; }
    InstallerLock &installerLock() { return m_installerLock; }
    BuildInfo &buildInfo() { return m_buildInfo; }
    // The automatic backup the window's flows make before their first write; null when nothing
    // composed one (the tool, most tests).
    [[nodiscard]] BackupBeforeAction *backups() const { return m_backups.get(); }
    void setBackups(std::unique_ptr<BackupBeforeAction> backups) { m_backups = std::move(backups); }
    // Fields changed since the trees were last stored to, read from or sent as a mode.
    UnsavedChanges &unsavedChanges() { return m_unsaved; }

    // Start-up: see BuildInfo::initialize().
    QCoro::Task<> initialize() { return m_buildInfo.initialize(); }
    [[nodiscard]] bool connected() const { return m_modes.connected(); }

    // The synchronisation that follows every connection; true on "success".
    [[nodiscard]] QCoro::Task<bool> synchronize();
    // Disconnects the link and clears the installer state.
    QCoro::Task<> disconnect();

    // What most screens and the tool need, on the parts above.
    model::ParameterTree &info() { return m_trees.active(); }
    model::ParameterTree &singTree() { return m_trees.singTree(); }
    model::ParameterTree &danceTree() { return m_trees.danceTree(); }
    [[nodiscard]] int fieldValue(std::string_view path) const { return m_trees.fieldValue(path); }
    void setFieldValue(std::string_view path, int value) { m_trees.setFieldValue(path, value); }
    void writeField(std::string_view path) { m_trees.writeField(path); }
    [[nodiscard]] int singMode() const { return m_trees.singMode(); }
    void setSingMode(int v) { m_trees.setSingMode(v); }
    [[nodiscard]] bool isAutoEq() const { return m_trees.isAutoEq(); }
    [[nodiscard]] int currentMode() const { return m_modes.currentMode(); }
    [[nodiscard]] const QStringList &speakerNames() const { return m_speakerSlots.speakerNames(); }

    [[nodiscard]] QCoro::Task<Result<bool>> loadMode(int mode) { return m_modes.loadMode(mode); }
    [[nodiscard]] QCoro::Task<bool> saveMode(int mode) { return m_modes.saveMode(mode); }
    // The verified write of chosen fields of both families of the running mode into the trees
    // and the processor (applyFieldEdits), then the active tree announced.
    [[nodiscard]] QCoro::Task<FieldApplyOutcome> applyFields(
        std::vector<FieldEdit> edits, std::function<void(FieldApplyProgress)> progress = {});
    [[nodiscard]] QCoro::Task<Result<void>> copyMode() { return m_modes.copyMode(); }
    [[nodiscard]] QCoro::Task<Result<void>> saveProfile(QString path)
    {
        return m_presetFiles.saveProfile(std::move(path));
    }
    [[nodiscard]] QCoro::Task<Result<model::PresetTrees>> openProfile(QString path)
    {
        return m_presetFiles.openProfile(std::move(path));
    }
    [[nodiscard]] QCoro::Task<Result<bool>> afterProfileOpened(model::PresetTrees opened)
    {
        return m_presetFiles.afterProfileOpened(std::move(opened));
    }
    [[nodiscard]] QCoro::Task<Result<std::optional<model::ParamNode>>> readSpeakerPreset(int slot)
    {
        return m_speakerSlots.readSpeakerPreset(slot);
    }
    [[nodiscard]] QCoro::Task<Result<bool>> verifyPassword(int role, QString password)
    {
        return m_installerLock.verifyPassword(role, std::move(password));
    }
    [[nodiscard]] QCoro::Task<Result<SessionOutcome>> submitPasswordChange(
        PasswordModification form)
    {
        return m_installerLock.submitPasswordChange(std::move(form));
    }

Q_SIGNALS:
    void deviceInfoChanged();
    void subControlModeChanged(int mode);
    void singModeChanged(int singMode);
    void synchoronizeState(const QString &state);
    void deviceLost();

private:
    void onConnected();
    void onLinkClosed();
    void onLost();

    QPointer<RequestEngine> m_engine;
    QPointer<DeviceConnection> m_connection;
    // The trees go last: the other parts' operations write into them until they end.
    SessionTrees m_trees;
    ModeOperations m_modes;
    PresetFiles m_presetFiles;
    SpeakerSlots m_speakerSlots;
    InstallerLock m_installerLock;
    BuildInfo m_buildInfo;
    UnsavedChanges m_unsaved;
    // Goes first: it refers to the parts above.
    std::unique_ptr<BackupBeforeAction> m_backups;
};

} // namespace device
