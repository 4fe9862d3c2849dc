#pragma once

#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/result.h"
#include "device/session/passwordform.h"
#include "model/fieldcopy.h"
#include "model/parametertree.h"
#include "model/presetfile.h"
#include "model/reverbpresets.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace host {
class HostBridge;
}

namespace device {

class FileAccess;

// The build's identity as the host reports it, with the date made readable.
struct BuildVersionInfo
{
    QString hash;
    QString buildDate; // year-month-day of the build, numbers without leading zeros
    QString version;
    bool prod = true;
    QStringList enabledFeatures;
};

// Holds the processor's parameters in the UI and keeps them in step with the device: the sing
// and dance trees (dance sharing every plain field but the filter frequency, type and slope
// ones, and the mic1, mic3, effect, rec1, rec2 and system sections), synchronisation after each
// connection, the settings the screens bind to (each setter writes the field at once), mode
// read/save/copy, preset files, speaker presets and the installer passwords. One per device
// page, UI thread only; bridge, engine, connection and file access must outlive it.
//
// Synchronisation runs on every connectionEstablished() of the connection given here (the
// shell's case). A tool that wants to decide itself constructs the service after connecting and
// calls synchronize() when it needs the trees.
//
// Announcements: deviceInfoChanged() when the active tree (info()) is replaced or reloaded;
// subControlModeChanged(mode); isEngineerModeChanged(engineer); synchoronizeState("begin" |
// "success" | "fail" | "complete"); deviceLost("msg.device_disconnected") after a loss of the
// link, for the error message box titled productName.
class DeviceService : public QObject
{
    Q_OBJECT

public:
    static constexpr int kModeOffset = 11;
    static constexpr std::array<std::string_view, 10> kModes
        = { "POP", "PRO", "STE", "P01", "P02", "P03", "P04", "P05", "P06", "P07" };
    static constexpr int modeLength = 10;
    static constexpr std::array<std::string_view, 4> kMusicExList = { "OFF", "1", "2", "3" };
    static constexpr bool supportsDance = true;
    static QString productName() { return QStringLiteral("MZ350"); }
    static QString productCode() { return QStringLiteral("tw-h73"); }
    static QString noSpeakerName() { return QStringLiteral("00 ----"); }
    // Sections that the dance tree takes over from the sing tree as a whole.
    static constexpr std::array<std::string_view, 6> kSharedSections
        = { "mic1", "mic3", "effect", "rec1", "rec2", "system" };

    // Of a mode number m: the sing set m (or m − 11), the dance set m + 11 (or m).
    static int singModeNumOf(int mode) { return mode < kModeOffset ? mode : mode - kModeOffset; }
    static int danceModeNumOf(int mode) { return mode < kModeOffset ? mode + kModeOffset : mode; }

    // Builds the trees and selects the sing tree (its writes find no link and are dropped);
    // subscribes to the connection's announcements. Call initialize() once the event loop runs.
    DeviceService(host::HostBridge *bridge, RequestEngine *engine, DeviceConnection *connection,
        FileAccess *files, QObject *parent = nullptr);
    ~DeviceService() override;

    // Start-up: asks the host for build_version_info, announces the engineer feature and sets
    // the window title ("MZ350", or "MZ350-ENG" with the "engineer" feature).
    QCoro::Task<> initialize();
    const BuildVersionInfo &buildVersionInfo() const { return m_buildVersionInfo; }
    bool isEngineerMode() const { return m_engineer; }
    // The build info record from the host's JSON (timestamp in milliseconds, given as text, and
    // enabled_features as a JSON list written as text).
    static BuildVersionInfo parseBuildVersionInfo(const QByteArray &json);

    // --- trees ---
    model::ParameterTree &singTree() { return m_sing; }
    model::ParameterTree &danceTree() { return m_dance; }
    // The active tree: sing when singMode is 0, else dance.
    model::ParameterTree &info() { return m_singMode == 0 ? m_sing : m_dance; }
    // Installs a tree as the dance tree, sharing the sing tree's fields as described above.
    void installDanceTree(model::ParameterTree tree);
    model::ReverbPresets &reverbPresets() { return m_reverbPresets; }

    // --- modes ---
    int currentMode() const { return m_currentMode; }
    int singModeNum() const { return singModeNumOf(m_currentMode); }
    int danceModeNum() const { return danceModeNumOf(m_currentMode); }
    bool connected() const;
    const QStringList &speakerNames() const { return m_speakerNames; }
    // Replaces speakerNames[index] when 1 <= index < count.
    void updateSpeakerName(int index, QString name);

    // --- settings (read from the active tree; setters store and write the field) ---
    int fieldValue(std::string_view path) const;
    // Stores the value in the active tree's field and writes it through writeField.
    void setFieldValue(std::string_view path, int value);
    // Sends the active tree's field at a path through the write channel (live edit).
    void writeField(std::string_view path);

    int autoLock() const { return fieldValue("system.autoLock"); }
    void setAutoLock(int v) { setFieldValue("system.autoLock", v); }
    int sysAuthorityCtrl() const { return fieldValue("system.sysAuthorityCtrl"); }
    void setSysAuthorityCtrl(int v) { setFieldValue("system.sysAuthorityCtrl", v); }
    int startupMode() const { return fieldValue("system.mode"); }
    void setStartupMode(int v) { setFieldValue("system.mode", v); }
    int autoSave() const { return fieldValue("system.autoSave"); }
    void setAutoSave(int v) { setFieldValue("system.autoSave", v); }
    int musicEx() const { return fieldValue("system.mscEx"); }
    void setMusicEx(int v) { setFieldValue("system.mscEx", v); }
    // Position in speakerNames.
    int spk() const { return fieldValue("system.spk"); }
    void setSpk(int v) { setFieldValue("system.spk", v); }
    int mscVol() const { return fieldValue("system.mscVol"); }
    void setMscVol(int v) { setFieldValue("system.mscVol", v); }
    int micVol() const { return fieldValue("system.micVol"); }
    void setMicVol(int v) { setFieldValue("system.micVol", v); }
    int effVol() const { return fieldValue("system.effVol"); }
    void setEffVol(int v) { setFieldValue("system.effVol", v); }
    int mscVolMax() const { return fieldValue("music.maxVol"); }
    void setMscVolMax(int v) { setFieldValue("music.maxVol", v); }
    int mscVolInit() const { return fieldValue("music.initVol"); }
    void setMscVolInit(int v) { setFieldValue("music.initVol", v); }
    int micVolMax() const { return fieldValue("mic1.maxVol"); }
    void setMicVolMax(int v) { setFieldValue("mic1.maxVol", v); }
    int micVolInit() const { return fieldValue("mic1.initVol"); }
    void setMicVolInit(int v) { setFieldValue("mic1.initVol", v); }
    int effVolMax() const { return fieldValue("effect.maxVol"); }
    void setEffVolMax(int v) { setFieldValue("effect.maxVol", v); }
    int effVolInit() const { return fieldValue("effect.initVol"); }
    void setEffVolInit(int v) { setFieldValue("effect.initVol", v); }
    bool isMscMute() const { return fieldValue("system.mscMute") == 1; }
    void setMscMute(bool on) { setFieldValue("system.mscMute", on ? 1 : 0); }
    bool isMicMute() const { return fieldValue("system.micMute") == 1; }
    void setMicMute(bool on) { setFieldValue("system.micMute", on ? 1 : 0); }
    bool isEffMute() const { return fieldValue("system.effMute") == 1; }
    void setEffMute(bool on) { setFieldValue("system.effMute", on ? 1 : 0); }

    int singMode() const { return m_singMode; }
    // Stores and writes system.singMode, announces the now active tree, then sets the sub
    // control mode to 1 when v > 1, else 0 (writing system.subCtrlMode).
    void setSingMode(int v);
    int subControlMode() const { return m_subControlMode; }
    bool isAutoEq() const { return m_subControlMode == 1; }
    // Stores and writes system.subCtrlMode and announces it.
    void setSubControlMode(int v);

    // --- processor modes ---
    // Reads mode m's sing and dance sets into the trees (keep-alives off meanwhile). Fails with
    // the engine's error, or "bytes is null" for a block that was not answered; blocks decoded
    // before it stay in the tree.
    QCoro::Task<Result<bool>> loadMode(int mode);
    // SaveMode(m): false when not connected or not completed.
    QCoro::Task<bool> saveMode(int mode);
    // Copies the active tree into the other tree and into the processor's other set of the same
    // mode: system.singMode = other, WriteModeBlock 0 … 9, system.singMode = active.
    QCoro::Task<Result<void>> copyMode();
    // WriteModeBlock of blocks 0 … 9 of mode m from the tree (the system block never).
    QCoro::Task<Result<void>> writeAllBlocks(model::ParameterTree tree, int mode);
    // WriteParameter for each field of listWriteFields(subtree, selection), awaited in turn,
    // to deviceMode; name is the subtree's path ("music") for the write keys.
    QCoro::Task<Result<void>> writeFieldList(
        model::ParamNode subtree, std::string name, model::WriteSelection selection = {});
    // The synchronisation that follows every connection; true on "success".
    QCoro::Task<bool> synchronize();

    // System panel helpers: the message key of "Read" and "Write".
    QCoro::Task<QString> handleReadMode(int mode);
    QCoro::Task<QString> handleWriteMode(int mode);

    // --- preset files ---
    QCoro::Task<Result<void>> saveProfile(QString path);
    // Fresh sing and dance trees; "Invalid metadata", "invalid version or code", "Invalid
    // data", or the file or archive reader's error. Nothing the service holds changes.
    QCoro::Task<Result<model::PresetTrees>> openProfile(QString path);
    // Copies the opened trees' values into the service's trees, refreshes CUSTOM, announces the
    // active tree; when connected writes blocks 0 … 9 of both sets and gives true, else false.
    QCoro::Task<Result<bool>> afterProfileOpened(model::PresetTrees opened);
    // The message keys of the menu items (the dialogs that choose the path are the UI's).
    QCoro::Task<QString> handleSaveProfile(QString path);
    QCoro::Task<QString> handleOpenProfile(QString path);
    QCoro::Task<Result<model::ParamNode>> openSpeakerEffect(QString path);
    QCoro::Task<Result<void>> saveSpeakerEffect(QString path, model::ParamNode section);

    // --- speaker presets ---
    // ReadSlotBlock of slot s decoded into a fresh section; nothing when unanswered.
    QCoro::Task<Result<std::optional<model::ParamNode>>> readSpeakerPreset(int slot);
    // WriteSpeakerName (false result fails with "failed to write speaker name"), then
    // updateSpeakerName and StoreSpeakerPreset.
    QCoro::Task<Result<void>> writeSpeakerPreset(int slot, QString name);
    // Every field of the section in walk order to the slot, each awaited, keep-alives off.
    QCoro::Task<Result<void>> applySpeakerPreset(model::ParamNode section, int slot);

    // --- installer passwords ---
    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isRoleAuthenticated() const { return m_isRoleAuthenticated; }
    // Verifies a password of role 0 (4 digits) or 2 (6 digits); on true the matching flag is
    // set. Anything but the role's digit count gives false without sending. A transport error
    // comes back as the error.
    QCoro::Task<Result<bool>> verifyPassword(int role, QString password);
    // The verification fields: the message key "msg.invalid_password" on failure, empty on
    // success.
    QCoro::Task<Result<QString>> verifyWithMessage(int role, QString password);
    // Changes a password: the message key of the outcome ("msg.changePassword.success", or the
    // refusal); a transport error comes back as the error.
    QCoro::Task<Result<QString>> submitPasswordChange(PasswordModification form);

    // Disconnects the link and clears the installer state.
    QCoro::Task<> disconnect();

Q_SIGNALS:
    void deviceInfoChanged();
    void subControlModeChanged(int mode);
    void isEngineerModeChanged(bool engineer);
    void synchoronizeState(const QString &state);
    void singModeChanged(int singMode);
    void deviceLost(const QString &messageKey);

private:
    void onConnected();
    void onLinkClosed();
    void onLost();
    void clearInstallerState();
    void refreshCustomReverb();
    QCoro::Task<Result<std::array<QByteArray, 11>>> readAllBlocks(int mode);
    // A preset or speaker preset file's bytes through the file access, size-limited.
    QCoro::Task<Result<model::Bytes>> readUserFile(QString path);
    QCoro::Task<Result<void>> sendSingModeValue(int value);

    QPointer<host::HostBridge> m_bridge;
    QPointer<RequestEngine> m_engine;
    QPointer<DeviceConnection> m_connection;
    FileAccess *m_files;
    model::ParameterTree m_sing;
    model::ParameterTree m_dance;
    model::ReverbPresets m_reverbPresets;
    QStringList m_speakerNames;
    BuildVersionInfo m_buildVersionInfo;
    int m_currentMode = 0;
    int m_singMode = 0;
    int m_subControlMode = 0;
    bool m_isAuthenticated = false;
    bool m_isRoleAuthenticated = false;
    bool m_engineer = false;
};

} // namespace device
