#pragma once

#include "ui/shell/platform.h"

#include <QPointer>
#include <QWidget>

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
    bool m_busy = false;
};

} // namespace ui
