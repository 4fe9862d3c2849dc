#pragma once

#include "device/session/backupbeforeaction.h"
#include "device/session/fieldapply.h"
#include "model/params/parametertree.h"
#include "ui/dialogs/presetsection.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace device {
class DeviceService;
}

namespace ui {

class CompareModel;
class Platform;

// File → Compare…: two parameter sets side by side, A and B, each the processor now (both
// families of the running mode), a stored mode read from the processor (nothing it plays
// changes), a preset file, a dump or a backup; a table of the fields grouped by family and
// channel; "Apply selected to the processor" writes B's values of the checked rows through the
// verified field write, after the automatic backup, and names what still differs. The same
// dialog is the preview before a preset, a stored mode or a backup replaces what the processor
// holds. The service and platform must outlive it; UI thread only.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Source { Device, StoredMode, Preset, Dump, Backup };
    enum class Choice { Cancelled, All, Subset };
    static constexpr int kSideA = 0;
    static constexpr int kSideB = 1;

    // `backups` may be null: nothing is backed up then.
    CompareDialog(device::DeviceService &service, Platform &platform,
        device::BackupBeforeAction *backups, QWidget *parent = nullptr);
    ~CompareDialog() override;

    // Reads one side (for a file, `path`; asked for with the file dialog when empty) and
    // compares. False when it could not be read; the reason is shown.
    QCoro::Task<bool> setSource(int side, Source source, int mode = 0, QString path = {});
    // Side B as given (a preset file just opened), shown as `source` named `path`; A is the
    // processor now.
    void setIncoming(const model::ParameterTree &sing, const model::ParameterTree &dance,
        Source source = Source::Preset, const QString &path = {});

    // The preview before `action` replaces what the processor holds with side B: every
    // differing row checked, the heading "what will change: N fields in M channels", Apply and
    // Cancel. Waits for the answer: Cancelled (nothing sent, also when the backup gate says
    // no), All (every row checked: the backup is made, the caller runs its own load), Subset
    // (the backup made and the checked rows written here, the outcome shown).
    QCoro::Task<Choice> preview(QString action);
    // The Backups dialog's Restore: the processor now against the backup file, as a preview
    // under the action "restore"; the checked fields, all or some, are written here (Subset)
    // and the dialog stays with the outcome.
    QCoro::Task<Choice> previewRestore(QString path);

    // The System dialog's Read of mode m other than the running one: the processor now against
    // mode m as stored (read without changing what plays), a preview under "read-mode" over
    // `parent`. The dialog deletes itself when closed.
    static QCoro::Task<PresetSection::PreviewAnswer> previewStoredMode(
        device::DeviceService &service, Platform &platform, device::BackupBeforeAction *backups,
        QPointer<QWidget> parent, int mode);

    // The automatic backup, then B's values of the checked rows written to the processor with
    // the progress shown, then read back; the outcome is shown and given. Nothing when the
    // gate says no.
    QCoro::Task<std::optional<device::FieldApplyOutcome>> applySelected(QString action);

    [[nodiscard]] CompareModel *tableModel() const { return m_model; }
    [[nodiscard]] QTreeView *table() const { return m_table; }
    [[nodiscard]] QPushButton *applyButton() const { return m_apply; }
    [[nodiscard]] QPushButton *closeButton() const { return m_close; }
    [[nodiscard]] QCheckBox *differencesOnlyBox() const { return m_differencesOnly; }
    [[nodiscard]] QLabel *heading() const { return m_heading; }
    [[nodiscard]] QLabel *status() const { return m_status; }

Q_SIGNALS:
    void answered(ui::CompareDialog::Choice choice);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Trees;
    struct SidePicker
    {
        QLabel *label = nullptr;
        QComboBox *source = nullptr;
        QComboBox *mode = nullptr;
        QLabel *file = nullptr;
    };

    void buildSide(int side);
    void showSource(int side, Source source, int mode, const QString &path);
    void retranslate();
    void recompare();
    void showHeading();
    void onSourceChosen(int side);
    void onApplyClicked();
    QCoro::Task<> answerPreview();
    QCoro::Task<device::Result<std::unique_ptr<Trees>>> readSource(
        Source source, int mode, QString path);

    QPointer<device::DeviceService> m_service;
    Platform &m_platform;
    device::BackupBeforeAction *m_backups;
    std::array<SidePicker, 2> m_pickers;
    std::array<std::unique_ptr<Trees>, 2> m_sides;
    std::array<Source, 2> m_sources { Source::Device, Source::Device };
    CompareModel *m_model;
    QLabel *m_heading;
    QCheckBox *m_differencesOnly;
    QTreeView *m_table;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_apply;
    QPushButton *m_close;
    std::optional<QString> m_previewAction; // set while a preview waits for its answer
    // The preview writes every checked row itself, all of them too (a restore).
    bool m_previewWritesAll = false;
    QString m_action = QStringLiteral("restore"); // what Apply backs up as
    bool m_busy = false;
};

} // namespace ui
