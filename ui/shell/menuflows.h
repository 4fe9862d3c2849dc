#pragma once

#include "device/session/backupbeforeaction.h"
#include "ui/base/platform.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace device {
class DeviceConnection;
class DeviceService;
struct SessionReport;
} // namespace device

namespace ui {

class OfflineEditing;

// What the menu bar and the bottom bar's copy button do: preset files in and out, copying one
// mode's data into the other, the About box and Exit. Native dialogs go through the Platform;
// overlay, notices and message boxes are asked for through signals the page routes to its
// services. UI thread; the session may go first, the Platform must outlive this object.
class MenuFlows : public QObject
{
    Q_OBJECT

public:
    // dialogParent: the window the native dialogs belong to (may be null).
    MenuFlows(device::DeviceService &service, Platform &platform, QWidget *dialogParent,
        QObject *parent = nullptr);

    // Open dialog, overlay, sending the file's data, the outcome's message (a failure with its
    // reason). Refused at once without a link.
    QCoro::Task<> openProfile();
    // With the preview on (the page's case), Open shows the compare of the processor and the
    // file first, every differing row checked: Cancel sends nothing, all rows go the way above,
    // some rows are written by the compare itself.
    void setPreviewBeforeOpen(bool preview) { m_previewBeforeOpen = preview; }
    // File → Compare…: the Compare dialog over the window, deleting itself when closed.
    void compare();
    // The Backups dialog's choices: the processor now against a backup, and the restore of one
    // through the compare's preview (itself backed up first).
    void compareWithBackup(const QString &path);
    void restoreBackup(const QString &path);
    // Save dialog, writing the file, the outcome's message (a failure with its reason).
    QCoro::Task<> saveProfile();
    // Asks first; copies the active mode's data into the other mode.
    QCoro::Task<> copyMode();
    // The question copyMode() asks in the current sing/dance mode.
    [[nodiscard]] QString copyModeQuestion() const;
    // The About box: product, build date and hash, and the program's own notice.
    void showAbout();
    [[nodiscard]] QString aboutText() const;
    // Ends the program; with fields not stored to a mode it asks first (default No).
    void exit();
    // The window's own close (its title-bar X): true when nothing is unsaved and the window may
    // close; otherwise asks as exit() does (default No) and answers false, the window staying.
    [[nodiscard]] bool closeOrAsk();
    [[nodiscard]] static QString exitQuestion(int unsaved);
    // The link the About box names ("Linked to: Simulated processor"); null names none.
    void setConnection(device::DeviceConnection *connection) { m_connection = connection; }
    // The window's offline file: a speaker preset file's edits are in a slot only it reads, so
    // exit() and closeOrAsk() leave the asking to it. Null: none.
    void setOfflineEditing(OfflineEditing *offline);

    // Tied to this object's life, for menu actions and buttons.
    void requestOpenProfile();
    void requestSaveProfile();
    void requestCopyMode();
    void requestCompare() { compare(); }

    static QString presetFilter() { return QStringLiteral("Sound palette(*.sp)"); }
    // A success's text key; a failure's message followed by its reason, in the language in force.
    [[nodiscard]] static QString reportText(const device::SessionReport &report);

Q_SIGNALS:
    void loadingRequested(const QString &key);
    void loadingCloseRequested();
    void noticeRequested(const QString &key);
    void messageRequested(ui::Platform::MessageKind kind, const QString &key);

private:
    QPointer<device::DeviceService> m_service;
    Platform &m_platform;
    QPointer<QWidget> m_dialogParent;
    bool m_previewBeforeOpen = false;
    QPointer<device::DeviceConnection> m_connection;
    QPointer<OfflineEditing> m_offline;

    QCoro::Task<> exitAfterAsking(int unsaved);
};

} // namespace ui
