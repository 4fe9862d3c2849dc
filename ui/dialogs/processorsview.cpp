/*
 * Builds the fleet table with its job controls and turns clicks into calls on the fleet source.
 * The user's choices live in the widgets: Run collects the chosen keys, the job and its settings
 * from them, waits for a file dialog if the job needs one, and hands the batch to the source.
 * Progress comes back through the model's rows, and showState() works out the buttons and the
 * status line from those rows anew each time. The file dialogs are awaited in coroutines, so the
 * view may be gone when one resumes; a guarded pointer is checked before any member is touched.
 */
#include "ui/dialogs/processorsview.h"

#include "device/session/fileaccess.h"
#include "ui/base/platform.h"
#include "ui/dialogs/fleettablemodel.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/text/text.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

using Kind = FleetJobChoice::Kind;

struct JobEntry
{
    Kind kind;
    // Catalogue key, used both for the item's text in the job box and for the title of the job's
    // file dialog.
    const char16_t *key;
    // The file dialog's filter; none for a job without a file.
    const char16_t *filter;
};

// The order here is the order in the job box; the first row is also the fallback of entryOf().
constexpr JobEntry kJobs[] = {
    { Kind::Backup, u"fleet.do.backup", nullptr },
    { Kind::LoadPreset, u"fleet.do.loadPreset", u"Sound palette(*.sp)" },
    { Kind::ApplyJson, u"fleet.do.applyJson", u"JSON(*.json)" },
    { Kind::CopyFamily, u"fleet.do.copyFamily", nullptr },
    { Kind::RunMode, u"fleet.do.runMode", nullptr },
    { Kind::FirmwareUpdate, u"fleet.do.firmware", u"Firmware File(*.enf)" },
};

// Linear search by kind. A kind without a row gets the first entry, so the reference is valid for
// any input, and it points into static storage.
const JobEntry &entryOf(Kind kind)
{
    for (const JobEntry &entry : kJobs) {
        if (entry.kind == kind)
            return entry;
    }
    return kJobs[0];
}

} // namespace

// Makes the widgets first, then connects them, then fills in the texts. In that order the first
// job items and the initial at-once value reach no slot, so atOnceChanged is not emitted for a
// value the caller itself passed in.
ProcessorsView::ProcessorsView(
    FleetSource &source, Platform &platform, device::FileAccess &files, int atOnce, QWidget *parent)
    : QWidget(parent)
    , m_source(&source)
    , m_platform(platform)
    , m_files(files)
    , m_model(new FleetTableModel(&source, this))
    , m_title(new QLabel(this))
    , m_summary(new QLabel(this))
    , m_table(new QTableView(this))
    , m_jobLabel(new QLabel(this))
    , m_job(new QComboBox(this))
    , m_mode(new QSpinBox(this))
    , m_atOnceLabel(new QLabel(this))
    , m_atOnce(new QSpinBox(this))
    , m_run(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_status(new QLabel(this))
    , m_save(new QPushButton(this))
    , m_open(new QPushButton(this))
{
    setObjectName(QStringLiteral("processors-view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *heading = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("processors-title"));
    heading->addWidget(m_title);
    m_summary->setObjectName(QStringLiteral("processors-summary"));
    heading->addWidget(m_summary, 1);
    layout->addLayout(heading);

    m_table->setObjectName(QStringLiteral("processors-table"));
    // Has to come before the selection model is connected below, because setModel() gives the
    // table a new selection model.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->verticalHeader()->hide();
    // Column widths follow their contents and can't be dragged; the last column takes the width
    // left over.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    auto *jobs = new QHBoxLayout;
    m_jobLabel->setBuddy(m_job);
    jobs->addWidget(m_jobLabel);
    m_job->setObjectName(QStringLiteral("processors-job"));
    // The texts stay empty until retranslate() looks them up by the kind stored here as item data.
    for (const JobEntry &entry : kJobs)
        m_job->addItem(QString(), int(entry.kind));
    jobs->addWidget(m_job);
    m_mode->setObjectName(QStringLiteral("processors-mode"));
    m_mode->setRange(0, 21);
    jobs->addWidget(m_mode);
    m_atOnceLabel->setBuddy(m_atOnce);
    jobs->addWidget(m_atOnceLabel);
    m_atOnce->setObjectName(QStringLiteral("processors-at-once"));
    m_atOnce->setRange(1, kMostAtOnce);
    // Brings the caller's value into the box's range: 0 becomes 1, 50 becomes 32.
    m_atOnce->setValue(std::clamp(atOnce, 1, kMostAtOnce));
    jobs->addWidget(m_atOnce);
    jobs->addStretch(1);
    m_run->setObjectName(QStringLiteral("processors-run"));
    jobs->addWidget(m_run);
    m_cancel->setObjectName(QStringLiteral("processors-cancel"));
    jobs->addWidget(m_cancel);
    layout->addLayout(jobs);

    auto *results = new QHBoxLayout;
    m_status->setObjectName(QStringLiteral("processors-status"));
    m_status->setWordWrap(true);
    results->addWidget(m_status, 1);
    m_save->setObjectName(QStringLiteral("processors-save"));
    results->addWidget(m_save);
    m_open->setObjectName(QStringLiteral("processors-open"));
    results->addWidget(m_open);
    layout->addLayout(results);

    connect(m_job, &QComboBox::currentIndexChanged, this, &ProcessorsView::showState);
    connect(m_atOnce, &QSpinBox::valueChanged, this, &ProcessorsView::atOnceChanged);
    connect(m_run, &QPushButton::clicked, this,
        [this] { QCoro::connect(runChosen(), this, [](bool) {}); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_source)
            m_source->cancelBatch();
        showState();
    });
    connect(m_save, &QPushButton::clicked, this,
        [this] { QCoro::connect(saveResults(), this, [](bool) {}); });
    connect(m_open, &QPushButton::clicked, this, &ProcessorsView::onOpenClicked);
    // Keeps the keys at each change, because a model reset clears the selection without a
    // selectionChanged signal; m_chosen then still holds what was chosen before it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_chosen = selectedKeys();
        showState();
    });
    // A processor found or lost resets the rows: the chosen ones are chosen again by key.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Copied because selecting again runs the handler above, which overwrites m_chosen. This
        // slot was connected after setModel(), so the table has already dropped its old selection
        // when it runs.
        const QStringList chosen = m_chosen;
        selectKeys(chosen);
        showState();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ProcessorsView::showState);
    connect(&source, &FleetSource::batchFinished, this, &ProcessorsView::showState);

    source.setWatched(true);
    // Gives the labels, buttons and job items their first texts, and through showState() their
    // first enabled state.
    retranslate();
}

// Ends the watch begun in the constructor. The guarded pointer is null if the source was destroyed
// first.
ProcessorsView::~ProcessorsView()
{
    if (m_source)
        m_source->setWatched(false);
}

ShellDialog *ProcessorsView::open(
    QWidget *window, FleetSource &source, Platform &platform, device::FileAccess &files, int atOnce)
{
    auto *dialog = new ShellDialog(window, ShellDialog::Frame::Wide, true);
    dialog->setObjectName(QStringLiteral("processors-dialog"));
    dialog->setNameKey(QStringLiteral("fleet.title"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *content = new ProcessorsView(source, platform, files, atOnce);
    // Applied once by hand, since the signal connected below brings only later changes.
    content->applyScale(dialog->baseTextSize());
    dialog->setContent(content);
    connect(dialog, &ShellDialog::baseTextSizeChanged, content, &ProcessorsView::applyScale);
    dialog->open();
    return dialog;
}

// Sorts the row numbers because selectedRows() promises no table order: rows chosen as 4, 1, 2
// give the keys of 1, 2, 4.
QStringList ProcessorsView::selectedKeys() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList keys;
    for (const int row : std::as_const(rows))
        keys << m_model->rows().at(row).key;
    return keys;
}

// Replaces the selection with the rows of these keys. Keys without a row are skipped, and an empty
// list clears the selection. The ranges are gathered first and applied in one call, so the
// selection handler doesn't run once per key.
void ProcessorsView::selectKeys(const QStringList &keys)
{
    QItemSelection chosen;
    for (const QString &key : keys) {
        // The range reaches from the first to the last column because selectedRows() returns only
        // rows that are selected in full.
        const int row = m_model->rowOf(key);
        if (row >= 0)
            chosen.select(
                m_model->index(row, 0), m_model->index(row, FleetTableModel::ColumnCount - 1));
    }
    m_table->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
}

// Read from the item's data, not its text or position, so a language change can't alter the
// answer.
FleetJobChoice::Kind ProcessorsView::chosenJob() const
{
    return Kind(m_job->currentData().toInt());
}

void ProcessorsView::chooseJob(FleetJobChoice::Kind kind)
{
    m_job->setCurrentIndex(m_job->findData(int(kind)));
}

// Fixes the keys, job and mode at the click. Rows chosen while the file dialog is open don't join
// the batch, whereas the at-once limit is read only when the batch starts. An empty string from
// startBatch() means the job was accepted; any other text is the reason for refusing it.
QCoro::Task<bool> ProcessorsView::runChosen()
{
    const QPointer<ProcessorsView> self(this);
    const QStringList keys = selectedKeys();
    if (!m_source || keys.isEmpty() || m_source->batchRunning() || m_starting)
        co_return false;
    FleetJobChoice job;
    job.kind = chosenJob();
    job.mode = m_mode->value();
    const JobEntry &entry = entryOf(job.kind);
    if (entry.filter) {
        // Keeps a second run from passing the check above while the dialog is open. It is cleared
        // before the answer is looked at, so a cancelled dialog leaves it false too.
        m_starting = true;
        const QString caption = text::text(entry.key);
        const QString filter = QString::fromUtf16(entry.filter);
        const std::optional<QString> path
            = co_await m_platform.openFileName(window(), caption, filter);
        if (!self)
            co_return false;
        m_starting = false;
        // The source is checked again because it may have gone during the wait.
        if (!path || !m_source)
            co_return false;
        job.path = *path;
    }
    const QString refused = m_source->startBatch(std::move(job), keys, m_atOnce->value());
    // Must come before the refusal is shown: showState() writes the status line itself and would
    // wipe out the reason.
    showState();
    if (!refused.isEmpty())
        m_status->setText(refused);
    co_return refused.isEmpty();
}

// Saves the results as they stood at the click: the CSV is built before the dialog opens, so rows
// changing during the wait don't alter it. The view is checked for after each of the two waits.
QCoro::Task<bool> ProcessorsView::saveResults()
{
    const QPointer<ProcessorsView> self(this);
    const QString csv = m_model->resultsCsv();
    const QString caption = text::text(u"fleet.saveResults");
    const std::optional<QString> chosen
        = co_await m_platform.saveFileName(window(), caption, QStringLiteral("CSV(*.csv)"));
    if (!self || !chosen)
        co_return false;
    QString path = *chosen;
    // Added only if missing, in either case: "results" becomes "results.csv", while "results.CSV"
    // stays as it is.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    device::FileAccess &files = m_files;
    const device::Result<void> saved = co_await files.saveFile(path, csv.toUtf8());
    if (!self)
        co_return false;
    m_status->setText(saved
            ? text::text(u"fleet.saved", { { QStringLiteral("path"), path } })
            : text::text(u"fleet.saveFailed", { { QStringLiteral("reason"), saved.error() } }));
    co_return bool(saved);
}

// Checks the count itself and doesn't rely on the button being disabled. The key was read from the
// same rows just before, so looking up its row finds it.
void ProcessorsView::onOpenClicked()
{
    const QStringList keys = selectedKeys();
    if (keys.size() != 1)
        return;
    const int row = m_model->rowOf(keys.front());
    Q_EMIT openInEditorRequested(keys.front(), m_model->rows().at(row).transport);
}

// Keeps nothing between calls, so it can run after any change and in any order. It rewrites the
// status line, so a message put there by Run or Save lasts only until the next call.
void ProcessorsView::showState()
{
    const bool running = m_source && m_source->batchRunning();
    const qsizetype chosen = selectedKeys().size();
    m_mode->setVisible(chosenJob() == Kind::RunMode);
    m_run->setEnabled(!running && !m_starting && chosen > 0);
    m_cancel->setEnabled(running);
    m_open->setEnabled(chosen == 1);
    m_job->setEnabled(!running);
    m_atOnce->setEnabled(!running);

    // Only rows with a job state count. Five such rows, three succeeded and one failed, give done
    // 3, failed 1, total 5; the fifth shows in the total alone.
    int done = 0;
    int failed = 0;
    int chosenByBatch = 0;
    for (const FleetUnitRow &row : m_model->rows()) {
        if (row.job == FleetUnitRow::JobState::None)
            continue;
        ++chosenByBatch;
        if (row.job == FleetUnitRow::JobState::Succeeded)
            ++done;
        else if (row.job == FleetUnitRow::JobState::Failed)
            ++failed;
    }
    m_save->setEnabled(chosenByBatch > 0 && !running);
    m_summary->setText(text::text(u"fleet.summary",
        { { QStringLiteral("count"), QString::number(m_model->rows().size()) },
            { QStringLiteral("selected"), QString::number(chosen) } }));
    // Batch counts take precedence and stay after the batch for as long as rows carry a job state.
    // The firmware note and the empty-table text appear only when none does.
    if (chosenByBatch > 0) {
        m_status->setText(text::text(running ? u"fleet.progress" : u"fleet.finished",
            { { QStringLiteral("done"), QString::number(done) },
                { QStringLiteral("failed"), QString::number(failed) },
                { QStringLiteral("total"), QString::number(chosenByBatch) } }));
    } else if (chosenJob() == Kind::FirmwareUpdate) {
        m_status->setText(text::text(u"fleet.firmwareNote"));
    } else if (m_model->rows().isEmpty()) {
        m_status->setText(text::text(u"fleet.empty"));
    } else {
        m_status->clear();
    }
}

void ProcessorsView::applyScale(int base)
{
    // The frame's text size reaches the children through the font, except where a font of
    // their own is set: the heading's bold and the table's header.
    QFont scaled = font();
    scaled.setPixelSize(base);
    // Handed over before the bold is set, so the table's header doesn't take on the title's
    // weight.
    m_table->horizontalHeader()->setFont(scaled);
    scaled.setBold(true);
    m_title->setFont(scaled);
    // Spacing and heights derive from the text size: a base of 16 gives a spacing of 8, rows of 32
    // and buttons at least 32 high.
    layout()->setSpacing(base / 2);
    m_table->verticalHeader()->setDefaultSectionSize(base * 2);
    for (QPushButton *button : { m_run, m_cancel, m_save, m_open })
        button->setMinimumHeight(base * 2);
}

void ProcessorsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Ends in showState() because the summary and status line are composed from translated texts and
// have to be rebuilt as well.
void ProcessorsView::retranslate()
{
    m_title->setText(text::text(u"fleet.title"));
    m_table->setAccessibleName(text::text(u"fleet.title"));
    m_jobLabel->setText(text::text(u"fleet.job"));
    m_job->setAccessibleName(m_jobLabel->text());
    for (int i = 0; i < m_job->count(); ++i)
        m_job->setItemText(i, text::text(entryOf(Kind(m_job->itemData(i).toInt())).key));
    m_mode->setAccessibleName(text::text(u"fleet.modeToRun"));
    // This box has no label beside it, so its accessible name doubles as the tool tip.
    m_mode->setToolTip(m_mode->accessibleName());
    m_atOnceLabel->setText(text::text(u"fleet.atOnce"));
    m_atOnce->setAccessibleName(m_atOnceLabel->text());
    m_run->setText(text::text(u"fleet.run"));
    m_run->setAccessibleName(m_run->text());
    m_cancel->setText(text::text(u"fleet.cancel"));
    m_cancel->setAccessibleName(m_cancel->text());
    m_save->setText(text::text(u"fleet.saveResults"));
    m_save->setAccessibleName(m_save->text());
    m_open->setText(text::text(u"fleet.open"));
    m_open->setAccessibleName(m_open->text());
    m_model->retranslate();
    showState();
}

} // namespace ui
