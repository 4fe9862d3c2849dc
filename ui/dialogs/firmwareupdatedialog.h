#pragma once

#include "device/firmware/firmwareupdateerror.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace host {
class HostBridge;
}

namespace device {
class DeviceStack;
class FirmwareUpdateFlow;
} // namespace device

namespace ui {

class Platform;
class ShellDialog;

// The firmware update's content: the image file chosen through the platform's file dialog, the
// start button, the status line and the progress. A chosen file is read and checked at once;
// only an image that passes can be started, and the bytes checked are the bytes sent. It runs
// the update against the unit waiting for firmware and refuses to close while one runs. The
// stack and the platform outlive it. UI thread.
class FirmwareUpdateDialog : public QWidget
{
    Q_OBJECT

public:
    // Firmware images are a few MiB; anything far larger is not one.
    static constexpr qint64 kMaxImageSize = qint64(64) * 1024 * 1024;

    FirmwareUpdateDialog(host::HostBridge *bridge, device::DeviceStack &stack, Platform &platform,
        std::chrono::milliseconds settleBeforeClose = std::chrono::seconds(1),
        QWidget *parent = nullptr);

    // Shows the content in its frame over the window, deleted on closing. The processor's normal
    // link is let go while it is open (the unit is then reached in its update mode) and sought
    // again, with reconnection, once it closes.
    static ShellDialog *open(QWidget *window, host::HostBridge *bridge, device::DeviceStack &stack,
        Platform &platform, std::chrono::milliseconds settleBeforeClose = std::chrono::seconds(1));

    // The platform's open-file dialog; a chosen file clears the outcome and the progress, and
    // is read and checked: the status line then tells what it holds or why it is refused.
    QCoro::Task<> selectFile();
    // Runs one update of the checked image; true on success. False at once without an image
    // that passed its check, or while one runs.
    QCoro::Task<bool> startUpdate();
    // Asks the frame to close; nothing happens while an update runs.
    void close();

    [[nodiscard]] const QString &selectedFilePath() const { return m_path; }
    // The chosen file is being read and checked.
    [[nodiscard]] bool checkingFile() const { return m_check.state == FileCheck::State::Checking; }
    [[nodiscard]] bool isUpdating() const;
    // The status line as shown, in the language in force.
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] int progress() const;

    [[nodiscard]] QLineEdit *pathField() const { return m_pathField; }
    [[nodiscard]] QPushButton *browseButton() const { return m_browse; }
    [[nodiscard]] QPushButton *downloadButton() const { return m_download; }
    [[nodiscard]] QToolButton *closeButton() const { return m_close; }
    [[nodiscard]] QLabel *statusLabel() const { return m_status; }
    [[nodiscard]] QProgressBar *progressBar() const { return m_progressBar; }
    [[nodiscard]] QLabel *percentLabel() const { return m_percent; }

    // Spacing and type for the frame's text size.
    void applyScale(int base);

Q_SIGNALS:
    void closeRequested();
    // An update began or ended: the frame must not be closed meanwhile.
    void updatingChanged(bool updating);

protected:
    void changeEvent(QEvent *event) override;

private:
    // What the status line reports; kept as its parts so a language switch re-reads the keys.
    enum class Outcome { None, Running, Succeeded, Failed };

    // The chosen file as read and checked before any update.
    struct FileCheck
    {
        enum class State { None, Checking, Passed, Refused };
        State state = State::None;
        QString ident;
        int partitions = 0;
        qint64 bytes = 0; // partition data, headers not counted
        QString error; // why it was refused, as the file access or the check words it
    };

    // The status line of a failed update, in the language in force.
    [[nodiscard]] static QString failureText(const device::FirmwareUpdateError &error);
    void retranslate();
    void refresh();

    // The file's status line while no update has run since it was chosen.
    [[nodiscard]] QString checkText() const;

    QPointer<device::DeviceStack> m_stack;
    // Shared with the flow, which sends exactly these bytes.
    std::shared_ptr<QByteArray> m_checkedImage;
    QPointer<device::FirmwareUpdateFlow> m_flow;
    Platform &m_platform;
    QString m_path;
    FileCheck m_check;
    // Counts choices, so the check of a file chosen earlier does not overwrite a later one.
    int m_choice = 0;
    Outcome m_outcome = Outcome::None;
    device::FirmwareUpdateError m_error;
    bool m_updating = false;

    QLabel *m_title;
    QToolButton *m_close;
    QLabel *m_fileLabel;
    QLineEdit *m_pathField;
    QPushButton *m_browse;
    QPushButton *m_download;
    QLabel *m_status;
    QProgressBar *m_progressBar;
    QLabel *m_percent;
};

} // namespace ui
