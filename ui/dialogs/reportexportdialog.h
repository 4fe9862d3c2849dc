#pragma once

#include "report/reportdocument.h"
#include "report/reportpdf.h"
#include "ui/text/language.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSettings;

namespace device {
class DeviceService;
}

namespace ui {

class Platform;

// What the export dialog asks for.
struct ReportChoices
{
    report::ReportCover cover; // venue, room, installer, note; the date is the day's
    bool fromProcessor = true;
    QString file; // the preset file or backup when not from the processor
    text::Language language = text::Language::Zh;
    bool pdf = true;
    report::PageSize page = report::PageSize::A4;
};

// File → Export report…: the cover's words, the source (the processor, or a preset file or a
// backup chosen here), the report's own language, PDF or HTML and the page size. Everything is
// remembered in `settings` when the dialog is accepted and offered again the next time. UI
// thread only.
class ReportExportDialog : public QDialog
{
    Q_OBJECT

public:
    // Without a processor (`processorAvailable` false) only a file can be the source.
    ReportExportDialog(QSettings &settings, Platform &platform, bool processorAvailable,
        QWidget *parent = nullptr);

    [[nodiscard]] ReportChoices choices() const;
    // Stores the present choices in the settings (done on accept).
    void remember() const;

    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateState();
    void restore();

    QSettings &m_settings;
    Platform &m_platform;
    bool m_processorAvailable;
    QLineEdit *m_venue;
    QLineEdit *m_room;
    QLineEdit *m_installer;
    QPlainTextEdit *m_note;
    QComboBox *m_source;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QComboBox *m_language;
    QComboBox *m_format;
    QComboBox *m_page;
    QDialogButtonBox *m_buttons;
    std::vector<std::pair<QLabel *, const char16_t *>> m_labels;
};

// The whole export: the dialog, then the save-file dialog through the platform, then the report
// built from the processor's trees or the chosen file and written. Failures are told through the
// platform's message box. `unit` names the processor on the report. UI thread only.
class ReportExport : public QObject
{
    Q_OBJECT

public:
    ReportExport(Platform &platform, device::DeviceService &service, std::function<QString()> unit,
        std::function<bool()> connected, QWidget *parent);

    // Opens the dialog with the settings of the program.
    void start();
    // Writes the report the choices describe to a file asked for through the platform.
    QCoro::Task<> write(ReportChoices choices);

private:
    Platform &m_platform;
    device::DeviceService &m_service;
    std::function<QString()> m_unit;
    std::function<bool()> m_connected;
    QPointer<QWidget> m_parent;
};

} // namespace ui
