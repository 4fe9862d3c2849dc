#pragma once

#include "device/result.h"
#include "device/session/sessionoutcome.h"
#include "model/params/blockcodec.h"
#include "model/params/paramnode.h"
#include "model/presets/presetfile.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace device {

class FileAccess;
class ModeOperations;
class SessionTrees;

// The user's files: preset files holding both trees, and speaker preset files holding one speaker
// preset section. Opening a preset file takes its values into the trees and, when a link is up,
// sends both sets to the processor. UI thread only; the file access (which may be null: every
// file operation then fails), the trees and the mode operations must outlive it.
class PresetFiles : public QObject
{
    Q_OBJECT

public:
    PresetFiles(
        FileAccess *files, SessionTrees *trees, ModeOperations *modes, QObject *parent = nullptr);

    [[nodiscard]] QCoro::Task<Result<void>> saveProfile(QString path);
    // Fresh sing and dance trees; "Invalid metadata", "invalid version or code", "Invalid
    // data", or the file or archive reader's error. Nothing the session holds changes.
    [[nodiscard]] QCoro::Task<Result<model::PresetTrees>> openProfile(QString path);
    // Copies the opened trees' values into the session's trees, refreshes CUSTOM, announces the
    // active tree; when connected writes blocks 0 … 9 of both sets and gives true, else false.
    [[nodiscard]] QCoro::Task<Result<bool>> afterProfileOpened(model::PresetTrees opened);
    // The menu items once the UI has chosen the path; a failure is logged and reported with its
    // reason. Opening without a link is refused ("not connected") after the file has been read
    // and checked, and changes nothing: a success says the processor took the file.
    [[nodiscard]] QCoro::Task<SessionReport> handleSaveProfile(QString path);
    [[nodiscard]] QCoro::Task<SessionReport> handleOpenProfile(QString path);

    [[nodiscard]] QCoro::Task<Result<model::ParamNode>> openSpeakerEffect(QString path);
    [[nodiscard]] QCoro::Task<Result<void>> saveSpeakerEffect(
        QString path, model::ParamNode section);

Q_SIGNALS:
    // A preset file's sets were sent and read back whole: the processor holds what the trees do.
    void stored();

private:
    // A preset or speaker preset file's bytes through the file access, size-limited.
    QCoro::Task<Result<model::Bytes>> readUserFile(QString path);
    QCoro::Task<Result<void>> saveUserFile(QString path, Result<model::Bytes> bytes);

    FileAccess *m_files;
    SessionTrees *m_trees;
    QPointer<ModeOperations> m_modes;
};

} // namespace device
