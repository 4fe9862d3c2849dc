#pragma once

#include "ui/dialogs/fleetsource.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace device {
class FileAccess;
}

namespace ui {

class FleetTableModel;
class Platform;
class ShellDialog;

// Device → Processors…: every processor of the fleet in a table, refreshed while the view is
// open; several chosen rows get one job at a time (back up, load a preset file, apply a JSON
// document, copy the running mode's family, run a mode, firmware update), a bounded number of
// processors at once, each with its progress and result in its row; Cancel lets those in flight
// finish; the results can be saved as CSV; "Open in editor" hands one processor to the window's
// editor while the others stay listed. The source, platform and file access outlive it. UI
// thread.
class ProcessorsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultAtOnce = 4;
    static constexpr int kMostAtOnce = 32;

    ProcessorsView(FleetSource &source, Platform &platform, device::FileAccess &files,
        int atOnce = kDefaultAtOnce, QWidget *parent = nullptr);
    ~ProcessorsView() override;

    // The content in its frame over the window, deleted on closing.
    static ShellDialog *open(QWidget *window, FleetSource &source, Platform &platform,
        device::FileAccess &files, int atOnce);

    [[nodiscard]] QTableView *table() const { return m_table; }
    [[nodiscard]] FleetTableModel *tableModel() const { return m_model; }
    [[nodiscard]] QComboBox *jobBox() const { return m_job; }
    [[nodiscard]] QSpinBox *modeBox() const { return m_mode; }
    [[nodiscard]] QSpinBox *atOnceBox() const { return m_atOnce; }
    [[nodiscard]] QPushButton *runButton() const { return m_run; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    [[nodiscard]] QPushButton *openButton() const { return m_open; }
    [[nodiscard]] QLabel *status() const { return m_status; }

    // The keys of the chosen rows, in table order.
    [[nodiscard]] QStringList selectedKeys() const;
    void selectKeys(const QStringList &keys);
    // The job chosen in the box (its file asked for when it runs).
    [[nodiscard]] FleetJobChoice::Kind chosenJob() const;
    void chooseJob(FleetJobChoice::Kind kind);

    // Run's click: asks for the job's file when it takes one, then starts the batch. False when
    // nothing started (no row chosen, the file dialog cancelled, a batch already running).
    QCoro::Task<bool> runChosen();
    // Save results…: the file dialog, then the CSV; false when nothing was written.
    QCoro::Task<bool> saveResults();

    void applyScale(int base);

Q_SIGNALS:
    // The processor to connect the window's editor to.
    void openInEditorRequested(const QString &key, ui::FleetUnitRow::Transport transport);
    // The jobs-at-once setting changed (the composition remembers it).
    void atOnceChanged(int atOnce);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();
    void onOpenClicked();

    QPointer<FleetSource> m_source;
    Platform &m_platform;
    device::FileAccess &m_files;
    FleetTableModel *m_model;
    QLabel *m_title;
    QLabel *m_summary;
    QTableView *m_table;
    QLabel *m_jobLabel;
    QComboBox *m_job;
    QSpinBox *m_mode;
    QLabel *m_atOnceLabel;
    QSpinBox *m_atOnce;
    QPushButton *m_run;
    QPushButton *m_cancel;
    QLabel *m_status;
    QPushButton *m_save;
    QPushButton *m_open;
    // The keys chosen, kept across a reset of the rows (a processor found or lost).
    QStringList m_chosen;
    bool m_starting = false;
};

} // namespace ui
