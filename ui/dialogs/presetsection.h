#pragma once

#include "ui/base/platform.h"
#include "ui/dialogs/backupgate.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace device {
class DeviceService;
}

namespace ui {

class FieldDropDown;

// The System dialog's preset management: the mode that Read and Write act on (a local choice
// that sends nothing by itself), Read and Write, the start-up mode (written at once) and the
// preset file buttons. Read and Write run here; the file flows belong to the page and are asked
// for. The service must outlive it; UI thread only.
class PresetSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAutoStartup = 10;

    explicit PresetSection(device::DeviceService &service, QWidget *parent = nullptr);

    [[nodiscard]] int selectedMode() const;
    // Shows a mode as chosen, without sending anything.
    void setSelectedMode(int mode);
    [[nodiscard]] FieldDropDown *currentMode() const { return m_current; }
    [[nodiscard]] FieldDropDown *startupMode() const { return m_startup; }
    [[nodiscard]] QPushButton *readButton() const { return m_read; }
    [[nodiscard]] QPushButton *writeButton() const { return m_write; }
    [[nodiscard]] QPushButton *openButton() const { return m_open; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    // Asks a yes/no question and gives the answer (the page's native box in the program).
    using Confirmation = std::function<QCoro::Task<bool>(QString question)>;
    // Reading a mode other than the running one replaces the running mode's data on the
    // processor: without a confirmation that says yes, it is not done.
    void setConfirmation(Confirmation confirmation) { m_confirm = std::move(confirmation); }
    // The question asked before mode m's data replaces the running mode's.
    [[nodiscard]] QString replaceQuestion(int mode) const;
    // The compare shown before another mode's data replaces the running mode's, in place of the
    // question: Cancelled sends nothing, ReadAll goes on with the Read, Applied means the chosen
    // fields were written by the preview itself.
    enum class PreviewAnswer { Cancelled, ReadAll, Applied };
    using Preview = std::function<QCoro::Task<PreviewAnswer>(int mode)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    // Write backs the stored mode up first (and goes on without a backup only when the gate
    // says so); without a gate it writes at once.
    void setBackupGate(BackupGate gate) { m_backupGate = std::move(gate); }
    // The question asked before Write stores over mode m's data (our addition): it names the
    // mode and, when m is the mode the screens were read from or last stored to, how many
    // fields change.
    [[nodiscard]] QString writeQuestion(int mode) const;

    void readMode();
    void writeMode();

Q_SIGNALS:
    void reportRequested(ui::Platform::MessageKind kind, const QString &key);
    void loadingRequested(const QString &key);
    void loadingCloseRequested();
    void writeSucceeded();
    void openProfileRequested();
    void saveProfileRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *makeButton(const char *key);
    void retranslate();

    QPointer<device::DeviceService> m_service;
    QLabel *m_heading;
    QLabel *m_fileHeading;
    FieldDropDown *m_current;
    FieldDropDown *m_startup;
    QPushButton *m_read;
    QPushButton *m_write;
    QPushButton *m_open;
    QPushButton *m_save;
    QCoro::Task<> readSelected(int mode);
    QCoro::Task<> writeSelected(int mode);

    Confirmation m_confirm;
    BackupGate m_backupGate;
    Preview m_preview;
    bool m_busy = false;
};

} // namespace ui
