#pragma once

#include "model/eq/eqband.h"
#include "ui/dialogs/backupgate.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/panels/channelpanel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace device {
class FileAccess;
}

namespace ui {

class Platform;

// Import and export of a channel's equalizer as a measurement program's filter file. Import asks
// for a file, reads it, refuses one with more filters than the channel has bands, and shows the
// preview in a dialog over the window of `page`; Apply stores every band as an edit on the panel
// would (one step of its history, so Undo brings the old bands back) and sends them all. Export
// writes the bands to a file the user names. The platform and the files outlive the flow; the panel
// may go at any time. UI thread.
class RoomEqFlow : public QObject
{
    Q_OBJECT

public:
    RoomEqFlow(
        Platform &platform, device::FileAccess &files, QWidget *page, QObject *parent = nullptr);

    // Null: the shown tab has no equalizer channel, which is said in a message box.
    [[nodiscard]] QCoro::Task<> importInto(QPointer<ChannelPanel> panel);
    [[nodiscard]] QCoro::Task<> exportFrom(QPointer<ChannelPanel> panel);
    // The same, tied to the flow (the menu's commands).
    void startImport(ChannelPanel *panel);
    void startExport(ChannelPanel *panel);

    // Apply backs the processor up first (the preview closes, then the gate runs); without a
    // gate the bands go at once.
    void setBackupGate(BackupGate gate) { m_backupGate = std::move(gate); }

    // The open preview, or null.
    [[nodiscard]] ShellDialog *preview() const { return m_preview; }

    // Stores the bands on the panel's band list, records one history step and sends them.
    static void apply(ChannelPanel &panel, const std::vector<model::EqBand> &bands);

Q_SIGNALS:
    void previewShown(ShellDialog *dialog);

private:
    enum class FileDialog { Open, Save };
    struct FileChoice
    {
        // The window the flow's boxes and dialogs go over.
        QPointer<QWidget> window;
        // Unset when there is no panel (said in a box) or the dialog was cancelled.
        std::optional<QString> path;
    };

    // How import and export begin: the panel's channel is checked and the user names a file.
    // The flow and the panel may be gone when it returns.
    [[nodiscard]] QCoro::Task<FileChoice> chooseFile(
        QPointer<ChannelPanel> panel, FileDialog dialog);

    // Apply's step after the preview has closed.
    [[nodiscard]] QCoro::Task<> applyAfterBackup(
        QPointer<ChannelPanel> panel, std::vector<model::EqBand> bands);

    Platform &m_platform;
    device::FileAccess &m_files;
    BackupGate m_backupGate;
    QPointer<QWidget> m_window;
    QPointer<ShellDialog> m_preview;
};

} // namespace ui
