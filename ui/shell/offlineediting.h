#pragma once

#include "model/params/blockcodec.h"
#include "ui/base/platform.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace device {
class DeviceConnection;
class DeviceService;
} // namespace device

namespace ui {

class CompareDialog;

// Preset files edited without a processor. A window that edits one offline is linked to the
// built-in simulated processor holding the file's two families (the program composes it so);
// every screen works on that session as on a processor, and this object keeps the file: Save
// and Save As write the session's trees back in the file's own form, untouched blocks as they
// were read. From any window it opens a file for offline editing, sends the file to a processor
// through the compare, and takes a processor's state into an offline copy; each of those is a
// window of its own, started through the window starter. UI thread; the session, the
// connection and the platform outlive it.
class OfflineEditing : public QObject
{
    Q_OBJECT

public:
    // Starts the program again with these words (`mz350 FILE.sp`, `mz350 --send FILE.sp`);
    // false when it could not be started.
    using WindowStarter = std::function<bool(const QStringList &arguments)>;

    OfflineEditing(device::DeviceService &service, device::DeviceConnection &connection,
        Platform &platform, QWidget *dialogParent, QObject *parent = nullptr);

    // This window edits the file at `path`, whose bytes were `original` when opened: a preset
    // file, or a speaker preset file (".se", held by speaker slot 1 and edited in the speaker
    // effect panel).
    void setDocument(const QString &path, model::Bytes original);
    [[nodiscard]] bool isOffline() const { return !m_path.isEmpty(); }
    [[nodiscard]] bool editsSpeakerPreset() const { return isSpeakerPresetFileName(m_path); }
    [[nodiscard]] const QString &path() const { return m_path; }
    void setWindowStarter(WindowStarter starter) { m_startWindow = std::move(starter); }

    // Closing a window that edits a speaker preset file, whose edits only a read of the slot
    // shows: false, and the window is ended after that read when nothing is unsaved or the user
    // lets the edits go (default No).
    [[nodiscard]] bool closeOrAsk();

    // Writes the session's trees to the file (Save) or to a file asked for (Save As, which the
    // window then edits); true when written. The unsaved count falls to 0. Nothing in a window
    // linked to a processor (its File → Save writes a new file of the processor's state).
    QCoro::Task<bool> save();
    QCoro::Task<bool> saveAs();
    // File → Edit preset file… (`path` empty: asked for) and a file dropped on the window: the
    // file is read and checked, then opened in a window of its own. An offline window with
    // unsaved edits asks first and gives way to the new one.
    QCoro::Task<> editFile(QString path = {});
    // Send to processor…: the file (saved first when edits are unsaved, after asking) in a
    // window linked to a processor, which opens the compare of the file against it.
    QCoro::Task<> sendToProcessor();
    // Open processor's state as a file: the running mode's two families written to a file asked
    // for, which then opens for offline editing.
    QCoro::Task<> openStateAsFile();

    // The window started by Send to processor…, once linked: the compare of the processor now
    // (A) against the file (B), every differing row checked, whose Apply writes them after the
    // automatic backup and reads them back. Deletes itself when closed.
    CompareDialog *compareWithFile(const QString &path);

    static QString presetFilter() { return QStringLiteral("Sound palette(*.sp)"); }
    // Whether a dropped or named file is one this program edits.
    [[nodiscard]] static bool isPresetFileName(const QString &path);
    [[nodiscard]] static bool isSpeakerPresetFileName(const QString &path);
    // The slot a speaker preset file is held in while it is edited offline.
    static constexpr int kSpeakerFileSlot = 1;

Q_SIGNALS:
    void messageRequested(ui::Platform::MessageKind kind, const QString &key);

private:
    QCoro::Task<bool> writeTo(QString path);
    QCoro::Task<bool> writeSpeakerPresetTo(QString path);
    // The fields edited since the file was read or saved.
    QCoro::Task<int> unsavedCount();
    // True when nothing is unsaved or the user lets the edits go.
    QCoro::Task<bool> mayDiscard();
    bool startWindow(const QStringList &arguments);

    QPointer<device::DeviceService> m_service;
    QPointer<device::DeviceConnection> m_connection;
    Platform &m_platform;
    QPointer<QWidget> m_dialogParent;
    QString m_path;
    model::Bytes m_original;
    WindowStarter m_startWindow;
};

} // namespace ui
