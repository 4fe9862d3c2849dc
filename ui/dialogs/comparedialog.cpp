/*
 * Compares two parameter sets, A and B, and writes B's values of the checked rows to the
 * processor. Each side is an owned copy of both families: setSource or setIncoming replaces it,
 * and recompare then rebuilds the model, the expanded table, Apply and the heading. The slow steps
 * are coroutines, so a QPointer to the dialog is tested after a wait before members are touched.
 * While m_previewAction is set, a preview waits for its answer, and Apply or closing gives it
 * through the answered signal; otherwise Apply goes straight to the write. m_busy holds off a
 * second write until the running one ends.
 */
#include "ui/dialogs/comparedialog.h"

#include "device/session/deviceservice.h"
#include "device/session/qtfileaccess.h"
#include "model/compare/dumpfile.h"
#include "model/compare/setcompare.h"
#include "model/params/fieldcopy.h"
#include "model/presets/filestore.h"
#include "model/presets/presetfile.h"
#include "ui/base/platform.h"
#include "ui/controls/clickonly.h"
#include "ui/dialogs/backupgate.h"
#include "ui/dialogs/comparemodel.h"
#include "ui/text/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <coroutine>

namespace ui {

namespace {

// A dump is a few hundred KiB at most.
constexpr std::uintmax_t kMaxDumpFile = std::uintmax_t { 4 } * 1024 * 1024;
// How many still-differing paths the status names before it says how many more.
constexpr std::size_t kNamedPaths = 12;

// Indexed by Source, so the order must be that of the enum: Preset is 2 and kSourceKeys[2] is
// "cmp.source.preset". The source combo boxes have one item per key in the same order, and their
// index is cast to Source and back.
const char *const kSourceKeys[] = { "cmp.source.device", "cmp.source.mode", "cmp.source.preset",
    "cmp.source.dump", "cmp.source.backup" };

// Waits for the dialog's answer; a dialog that goes without one answers Cancelled. The
// coroutine goes on from the application's event queue, so the dialog's own deletion cannot
// drop the resumption.
class AnswerAwaiter
{
public:
    explicit AnswerAwaiter(CompareDialog *dialog)
        : m_dialog(dialog)
    { }

    // With the dialog already gone the coroutine does not suspend, and await_resume gives the
    // initial Cancelled.
    [[nodiscard]] bool await_ready() const noexcept { return m_dialog.isNull(); }

    // Two signals can end the wait, an answer or the dialog's destruction. The first to arrive
    // drops both connections, so the handle is resumed once; resuming it a second time would be
    // undefined behaviour.
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Capturing this is sound because the awaiter lives in the suspended coroutine's frame,
        // which stays until the handle is resumed.
        const auto resume = [this, handle](CompareDialog::Choice choice) {
            QObject::disconnect(m_answered);
            QObject::disconnect(m_destroyed);
            m_choice = choice;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        m_answered = QObject::connect(m_dialog, &CompareDialog::answered, resume);
        // destroyed comes from the QObject destructor, when the CompareDialog part is already
        // gone, so the handler touches the awaiter and not the dialog.
        m_destroyed = QObject::connect(
            m_dialog, &QObject::destroyed, [resume] { resume(CompareDialog::Choice::Cancelled); });
    }

    [[nodiscard]] CompareDialog::Choice await_resume() const noexcept { return m_choice; }

private:
    QPointer<CompareDialog> m_dialog;
    QMetaObject::Connection m_answered;
    QMetaObject::Connection m_destroyed;
    // Stays Cancelled unless answered brings another choice.
    CompareDialog::Choice m_choice = CompareDialog::Choice::Cancelled;
};

QString sideName(int side)
{
    return text::text(side == CompareDialog::kSideA ? u"cmp.sideA" : u"cmp.sideB");
}

} // namespace

// Both families of one side, owned: fresh trees holding the values (a copied tree would share
// its fields with the session's, which the next read changes).
struct CompareDialog::Trees
{
    model::ParameterTree sing = model::createParameterTree();
    model::ParameterTree dance = model::createParameterTree();

    // Makes new trees and copies the field values into them; copyFields takes the target first and
    // the source second. The arguments need to live only for the call.
    static std::unique_ptr<Trees> of(
        const model::ParameterTree &sing, const model::ParameterTree &dance)
    {
        auto out = std::make_unique<Trees>();
        model::copyFields(out->sing.root(), sing.root());
        model::copyFields(out->dance.root(), dance.root());
        return out;
    }
    // A view made of pointers into this object, usable only while these Trees exist. recompare
    // uses it within one call, before a side can be replaced.
    [[nodiscard]] model::ParameterSet set() const { return { &sing, &dance, nullptr }; }
};

// Both sides start as copies of the service's trees, so a newly built dialog compares equal until
// a side is set. The widgets come first, then m_sides, then retranslate and recompare, which use
// them.
CompareDialog::CompareDialog(device::DeviceService &service, Platform &platform,
    device::BackupBeforeAction *backups, QWidget *parent)
    : QDialog(parent)
    , m_service(&service)
    , m_platform(platform)
    , m_backups(backups)
    , m_model(new CompareModel(this))
    , m_heading(new QLabel(this))
    , m_differencesOnly(new QCheckBox(this))
    , m_table(new QTreeView(this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_apply(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("compare-dialog"));
    auto *layout = new QVBoxLayout(this);
    auto *sides = new QGridLayout;
    layout->addLayout(sides);
    for (int side : { kSideA, kSideB }) {
        buildSide(side);
        const SidePicker &picker = m_pickers[std::size_t(side)];
        sides->addWidget(picker.label, side, 0);
        sides->addWidget(picker.source, side, 1);
        sides->addWidget(picker.mode, side, 2);
        sides->addWidget(picker.file, side, 3);
    }
    sides->setColumnStretch(3, 1);
    auto *filterRow = new QHBoxLayout;
    m_heading->setWordWrap(true);
    filterRow->addWidget(m_heading, 1);
    filterRow->addWidget(m_differencesOnly);
    layout->addLayout(filterRow);
    m_table->setModel(m_model);
    m_table->setUniformRowHeights(true);
    m_table->header()->setStretchLastSection(true);
    m_table->header()->setSectionResizeMode(CompareModel::FieldColumn, QHeaderView::Stretch);
    m_table->header()->setSectionResizeMode(CompareModel::AColumn, QHeaderView::ResizeToContents);
    // Off, since a stretched last section would override the resize mode of the B column; the
    // spare width goes to the field column instead.
    m_table->header()->setStretchLastSection(false);
    m_table->header()->setSectionResizeMode(CompareModel::BColumn, QHeaderView::ResizeToContents);
    layout->addWidget(m_table, 1);
    m_progress->setVisible(false);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    ClickOnly::apply(m_apply);
    ClickOnly::apply(m_close);

    m_differencesOnly->setChecked(true);
    // Switching the filter resets the model, which collapses the view, so the channels are
    // expanded again.
    connect(m_differencesOnly, &QCheckBox::toggled, this, [this](bool only) {
        m_model->setDifferencesOnly(only);
        m_table->expandAll();
    });
    // Apply follows the checks, but stays off while a write or a backup is running.
    connect(m_model, &CompareModel::checksChanged, this,
        [this] { m_apply->setEnabled(!m_busy && !m_model->checkedDifferences().empty()); });
    connect(m_apply, &QPushButton::clicked, this, &CompareDialog::onApplyClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the dialog by Cancel, Escape or the window's button while a preview waits counts as
    // Cancelled. answerPreview resets m_previewAction before it closes the dialog, so this handler
    // does not send a second answer after its own.
    connect(this, &QDialog::finished, this, [this] {
        if (m_previewAction) {
            m_previewAction.reset();
            Q_EMIT answered(Choice::Cancelled);
        }
    });
    // recompare dereferences both sides, so they must be filled before its first call below.
    m_sides[kSideA] = Trees::of(service.singTree(), service.danceTree());
    m_sides[kSideB] = Trees::of(service.singTree(), service.danceTree());
    retranslate();
    recompare();
}

// Defined here because the unique_ptr members need the complete Trees, which the header only
// declares.
CompareDialog::~CompareDialog() = default;

// Creates one side's widgets; the constructor places them in the grid. The source items are added
// with empty texts, which retranslate fills in.
void CompareDialog::buildSide(int side)
{
    SidePicker &picker = m_pickers[std::size_t(side)];
    picker.label = new QLabel(this);
    picker.source = new QComboBox(this);
    for (std::size_t i = 0; i < std::size(kSourceKeys); ++i)
        picker.source->addItem(QString());
    picker.mode = new QComboBox(this);
    // The item's index is the mode number handed to readStoredMode, so the names must stay in the
    // order of kModes.
    for (const std::string_view name : device::ModeOperations::kModes)
        picker.mode->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
    picker.mode->setVisible(false);
    picker.file = new QLabel(this);
    picker.file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // activated is sent for a choice by the user and not for setCurrentIndex, so showSource can
    // update the boxes without starting another read.
    connect(picker.source, &QComboBox::activated, this, [this, side] { onSourceChosen(side); });
    connect(picker.mode, &QComboBox::activated, this, [this, side] { onSourceChosen(side); });
}

void CompareDialog::onSourceChosen(int side)
{
    const SidePicker &picker = m_pickers[std::size_t(side)];
    // currentIndex is -1 when nothing is chosen; that is taken as 0, the processor.
    const auto source = Source(std::max(picker.source->currentIndex(), 0));
    // No path is passed, so the file sources ask for one. The result is ignored because setSource
    // puts the reason for a failed read in the status itself.
    QCoro::connect(setSource(side, source, picker.mode->currentIndex()), this, [](bool) {});
}

// Reads a source into new trees and leaves the dialog's sides alone, so a failure halfway loses
// nothing that is shown. The path is taken by value because the coroutine may still need it after
// the caller has gone on.
QCoro::Task<device::Result<std::unique_ptr<CompareDialog::Trees>>> CompareDialog::readSource(
    Source source, int mode, QString path)
{
    using Out = device::Result<std::unique_ptr<Trees>>;
    QPointer<CompareDialog> self(this);
    if (!m_service)
        co_return Out::fail(text::text(u"cmp.notConnected"));
    switch (source) {
    case Source::Device:
        // Copies what the service holds at this moment without asking the processor, so this works
        // without a link too.
        co_return Out::ok(Trees::of(m_service->singTree(), m_service->danceTree()));
    case Source::StoredMode: {
        // Unlike the Device source, a stored mode has to be fetched over the link.
        if (!m_service->connected())
            co_return Out::fail(text::text(u"cmp.notConnected"));
        const device::Result<model::PresetTrees> read
            = co_await m_service->modes().readStoredMode(mode);
        if (!read)
            co_return Out::fail(read.error());
        co_return Out::ok(Trees::of(read.value().sing, read.value().dance));
    }
    case Source::Backup: {
        // Backups are written straight to the disk by the backup store, whatever file access
        // the session was given; they are read back the same way.
        auto opened = model::openPresetFile(device::QtFileAccess::localPath(path));
        if (!opened)
            co_return Out::fail(opened.error());
        co_return Out::ok(Trees::of(opened->sing, opened->dance));
    }
    case Source::Preset: {
        const device::Result<model::PresetTrees> opened
            = co_await m_service->openProfile(std::move(path));
        if (!opened)
            co_return Out::fail(opened.error());
        co_return Out::ok(Trees::of(opened.value().sing, opened.value().dance));
    }
    // A dump is read whole, with kMaxDumpFile passed as the limit, and parsed straight into new
    // trees. If parsing fails, the partly filled trees are dropped with the coroutine's frame.
    case Source::Dump: {
        const auto bytes
            = model::readWholeFile(device::QtFileAccess::localPath(path), kMaxDumpFile);
        if (!bytes)
            co_return Out::fail(bytes.error());
        auto out = std::make_unique<Trees>();
        if (const auto filled = model::readDump(*bytes, out->sing, out->dance); !filled)
            co_return Out::fail(filled.error());
        co_return Out::ok(std::move(out));
    }
    }
    // Reached only for a value outside the enum, as each case above returns.
    co_return Out::fail(QStringLiteral("no such source"));
}

// Replaces a side only once its source has been read. After a failure m_sides and m_sources are as
// before, so the table still shows the previous comparison.
QCoro::Task<bool> CompareDialog::setSource(int side, Source source, int mode, QString path)
{
    QPointer<CompareDialog> self(this);
    const bool isFile
        = source == Source::Preset || source == Source::Backup || source == Source::Dump;
    if (isFile && path.isEmpty()) {
        const QString filter = source == Source::Dump ? QStringLiteral("JSON(*.json)")
                                                      : QStringLiteral("Sound palette(*.sp)");
        // The file dialog is awaited, and this dialog can be destroyed meanwhile; hence the test
        // of self before members are used again.
        const std::optional<QString> chosen = co_await m_platform.openFileName(
            this, text::text(QString::fromLatin1(kSourceKeys[int(source)])), filter);
        if (!self)
            co_return false;
        // Dismissing the file dialog gives false like a failed read, but leaves the status
        // untouched.
        if (!chosen)
            co_return false;
        path = *chosen;
    }
    // Removes the message of an earlier attempt, so that a reason shown afterwards belongs to this
    // read.
    m_status->clear();
    auto read = co_await readSource(source, mode, path);
    if (!self)
        co_return false;
    if (!read) {
        m_status->setText(text::text(u"cmp.readFailed",
            { { QStringLiteral("side"), sideName(side) },
                { QStringLiteral("reason"), read.error() } }));
        co_return false;
    }
    m_sides[std::size_t(side)] = std::move(read.value());
    m_sources[std::size_t(side)] = source;
    showSource(side, source, mode, path);
    recompare();
    co_return true;
}

// Runs without waiting and copies both trees, so the caller may drop its own on return. If the
// service is gone, side A keeps the values it had.
void CompareDialog::setIncoming(const model::ParameterTree &sing, const model::ParameterTree &dance,
    Source source, const QString &path)
{
    showSource(kSideB, source, 0, path);
    m_sources[kSideB] = source;
    if (m_service)
        m_sides[kSideA] = Trees::of(m_service->singTree(), m_service->danceTree());
    m_sides[kSideB] = Trees::of(sing, dance);
    recompare();
}

void CompareDialog::showSource(int side, Source source, int mode, const QString &path)
{
    SidePicker &picker = m_pickers[std::size_t(side)];
    picker.source->setCurrentIndex(int(source));
    picker.mode->setVisible(source == Source::StoredMode);
    picker.mode->setCurrentIndex(mode);
    // Shows the part after the last slash and keeps the full path for the tooltip: "/a/b/x.sp" is
    // shown as "x.sp". An empty path clears both.
    picker.file->setText(path.section(QLatin1Char('/'), -1));
    picker.file->setToolTip(path);
}

// To be called after a change to m_sides. The model builds its rows anew, so checks set by hand
// are lost and the view has to be expanded again. Apply is set here because setComparison does not
// send checksChanged.
void CompareDialog::recompare()
{
    m_model->setComparison(model::listSets(m_sides[kSideA]->set(), m_sides[kSideB]->set()));
    m_table->expandAll();
    m_apply->setEnabled(!m_busy && !m_model->checkedDifferences().empty());
    showHeading();
}

// The counts cover the whole comparison, whatever the filter hides: three differing fields in one
// channel and two in another give 5 fields and 2 channels.
void CompareDialog::showHeading()
{
    const int fields = m_model->differingFields();
    const QString fieldCount = QString::number(fields);
    const QString channelCount = QString::number(m_model->differingChannels());
    if (fields == 0)
        m_heading->setText(text::text(u"cmp.equal"));
    else
        m_heading->setText(text::text(m_previewAction ? u"cmp.preview" : u"cmp.summary",
            { { QStringLiteral("fields"), fieldCount },
                { QStringLiteral("channels"), channelCount } }));
}

// Turns the dialog into a question and suspends until it is answered. m_previewAction must be set
// before retranslate and showHeading, which choose the Cancel label and the preview heading by it.
QCoro::Task<CompareDialog::Choice> CompareDialog::preview(QString action)
{
    QPointer<CompareDialog> self(this);
    // Kept beyond the preview: if the dialog stays open, a later Apply makes its backup under the
    // same action.
    m_action = action;
    m_previewAction = std::move(action);
    // The sides must not change while the caller waits for an answer about them.
    for (SidePicker &picker : m_pickers) {
        picker.source->setEnabled(false);
        picker.mode->setEnabled(false);
    }
    m_differencesOnly->setChecked(true);
    m_model->setAllChecked(true);
    retranslate();
    showHeading();
    // open returns at once; the waiting is done by the awaiter. The dialog may be gone when the
    // coroutine goes on, so only the local choice is used after it.
    open();
    const Choice choice = co_await AnswerAwaiter(this);
    co_return choice;
}

QCoro::Task<CompareDialog::Choice> CompareDialog::previewRestore(QString path)
{
    QPointer<CompareDialog> self(this);
    const bool read = co_await setSource(kSideB, Source::Backup, 0, std::move(path));
    if (!self)
        co_return Choice::Cancelled;
    // The dialog is opened although nothing is asked, so that the reason in its status can be
    // read.
    if (!read) {
        open();
        co_return Choice::Cancelled;
    }
    // Side A is copied again because the service's trees may have changed since the dialog was
    // built or while the file was read.
    if (m_service)
        m_sides[kSideA] = Trees::of(m_service->singTree(), m_service->danceTree());
    recompare();
    // A restore has no load path of its own: every checked field is written here, with the
    // progress and the read-back's outcome shown in the dialog.
    m_previewWritesAll = true;
    co_return co_await preview(QStringLiteral("restore"));
}

QCoro::Task<PresetSection::PreviewAnswer> CompareDialog::previewStoredMode(
    device::DeviceService &service, Platform &platform, device::BackupBeforeAction *backups,
    QPointer<QWidget> parent, int mode)
{
    // Held by a QPointer, as the dialog deletes itself on closing and its parent can delete it
    // during a wait.
    QPointer<CompareDialog> dialog = new CompareDialog(service, platform, backups, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool read = co_await dialog->setSource(kSideB, Source::StoredMode, mode);
    if (!dialog)
        co_return PresetSection::PreviewAnswer::Cancelled;
    if (!read) {
        // The reason stands in the dialog; nothing was sent.
        dialog->open();
        co_return PresetSection::PreviewAnswer::Cancelled;
    }
    // The answer decides who does the work: All leaves the read to the caller, Subset means the
    // checked fields were already sent from here. The dialog is not touched after this wait.
    const Choice choice = co_await dialog->preview(QStringLiteral("read-mode"));
    switch (choice) {
    case Choice::All:
        co_return PresetSection::PreviewAnswer::ReadAll;
    case Choice::Subset:
        co_return PresetSection::PreviewAnswer::Applied;
    case Choice::Cancelled:
        break;
    }
    co_return PresetSection::PreviewAnswer::Cancelled;
}

// The same button does two things: while a preview waits it gives the answer, otherwise it backs
// up and writes. With the service gone it reaches applySelected, which returns without doing
// anything.
void CompareDialog::onApplyClicked()
{
    if (m_busy)
        return;
    // Without a link the fields would change on screen only: refused, and said so.
    if (m_service && !m_service->connected()) {
        m_status->setText(text::text(u"cmp.notConnected"));
        return;
    }
    if (m_previewAction) {
        QCoro::connect(answerPreview(), this, [] {});
        return;
    }
    QCoro::connect(applySelected(m_action), this, [](auto) {});
}

QCoro::Task<> CompareDialog::answerPreview()
{
    QPointer<CompareDialog> self(this);
    // A copy, because closing the dialog during the backup resets m_previewAction.
    const QString action = *m_previewAction;
    // Compared before the backup, while the checks are as the user confirmed them: 7 checked of 7
    // differing fields is all, 5 of 7 is a subset.
    const bool all = int(m_model->checkedDifferences().size()) == m_model->differingFields();
    m_busy = true;
    m_apply->setEnabled(false);
    const bool backedUp = co_await backUpOrAsk(m_backups, m_platform, this, action);
    if (!self)
        co_return;
    // Must be cleared before applySelected, which returns at once while m_busy is set.
    m_busy = false;
    // Reset before accept or reject, so that the finished handler finds no open preview;
    // retranslate then turns Cancel back into Close.
    m_previewAction.reset();
    retranslate();
    if (!backedUp) {
        Q_EMIT answered(Choice::Cancelled);
        reject();
        co_return;
    }
    // The caller runs its own load, so nothing is written here and the dialog closes. A restore
    // has no such caller and goes on to the write even with every row checked.
    if (all && !m_previewWritesAll) {
        Q_EMIT answered(Choice::All);
        accept();
        co_return;
    }
    // The backup is made: the checked rows go without asking again.
    (void)co_await applySelected({});
    // The dialog is left open, so the outcome in its status can still be read.
    if (self)
        Q_EMIT answered(Choice::Subset);
}

// An empty action skips the backup, which is how answerPreview avoids making a second one. nullopt
// means that no write was started; otherwise the outcome tells which fields still differ.
QCoro::Task<std::optional<device::FieldApplyOutcome>> CompareDialog::applySelected(QString action)
{
    QPointer<CompareDialog> self(this);
    // Taken before the first wait, so checks changed during the backup do not alter what is
    // written.
    const std::vector<model::FieldDifference> chosen = m_model->checkedDifferences();
    if (m_busy || !m_service || chosen.empty())
        co_return std::nullopt;
    // Without a link the fields would change on screen only: refused, and said so.
    if (!m_service->connected()) {
        m_status->setText(text::text(u"cmp.notConnected"));
        co_return std::nullopt;
    }
    // Also read by recompare and the checksChanged handler, so ticking a row meanwhile does not
    // enable Apply again.
    m_busy = true;
    m_apply->setEnabled(false);
    if (!action.isEmpty()) {
        const bool backedUp = co_await backUpOrAsk(m_backups, m_platform, this, action);
        if (!self)
            co_return std::nullopt;
        // The service is tested again because it can go away while the backup or the question is
        // pending.
        if (!backedUp || !m_service) {
            m_busy = false;
            m_apply->setEnabled(true);
            co_return std::nullopt;
        }
    }
    std::vector<device::FieldEdit> edits;
    edits.reserve(chosen.size());
    for (const model::FieldDifference &difference : chosen)
        edits.push_back({ difference.family, difference.path, model::Json(difference.b) });
    m_progress->setRange(0, int(edits.size()));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    // The callback holds guarded pointers to the two widgets instead of the dialog, so a step
    // reported after the dialog is deleted does nothing.
    QPointer<QProgressBar> bar = m_progress;
    QPointer<QLabel> status = m_status;
    const auto progress = [bar, status](device::FieldApplyProgress step) {
        if (!bar || !status)
            return;
        bar->setValue(step.done);
        status->setText(step.readingBack
                ? text::text(u"cmp.readingBack")
                : text::text(u"cmp.writing",
                    { { QStringLiteral("done"), QString::number(step.done) },
                        { QStringLiteral("total"), QString::number(step.total) } }));
    };
    device::FieldApplyOutcome outcome = co_await m_service->applyFields(std::move(edits), progress);
    // Without the dialog there is nothing left to show, but the caller still gets the outcome.
    if (!self)
        co_return outcome;
    // Cleared before recompare below, which would otherwise leave Apply off.
    m_busy = false;
    m_progress->setVisible(false);
    if (outcome.verified()) {
        m_status->setText(text::text(
            u"cmp.verified", { { QStringLiteral("count"), QString::number(chosen.size()) } }));
    } else {
        QStringList paths;
        for (const device::FieldFailure &failure : outcome.failures) {
            // Tested before a path is added: 12 failures are all named, while 15 give 12 names and
            // then "… (+3)".
            if (std::size_t(paths.size()) == kNamedPaths) {
                paths << QStringLiteral("… (+%1)").arg(outcome.failures.size() - kNamedPaths);
                break;
            }
            paths << QString::fromStdString(
                std::string(model::familyName(failure.family)) + '.' + failure.path);
        }
        m_status->setText(text::text(
            u"cmp.stillDiffer", { { QStringLiteral("paths"), paths.join(QStringLiteral(", ")) } }));
    }
    // What the processor holds now, where a side is the processor.
    for (int side : { kSideA, kSideB }) {
        if (m_sources[std::size_t(side)] == Source::Device && m_service)
            m_sides[std::size_t(side)] = Trees::of(m_service->singTree(), m_service->danceTree());
    }
    if (m_previewAction || m_sources[kSideA] == Source::Device)
        m_sides[kSideA] = Trees::of(m_service->singTree(), m_service->danceTree());
    const QString shown = m_status->text();
    // Where side A was copied again, a field that took B's value now compares equal and is no
    // longer offered for writing.
    recompare();
    m_status->setText(shown);
    co_return outcome;
}

void CompareDialog::changeEvent(QEvent *event)
{
    // The model's texts and the heading are not covered by the dialog's own retranslate, so each
    // is renewed here.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        m_model->retranslate();
        showHeading();
    }
    QDialog::changeEvent(event);
}

void CompareDialog::retranslate()
{
    setWindowTitle(text::text(u"cmp.title"));
    for (int side : { kSideA, kSideB }) {
        SidePicker &picker = m_pickers[std::size_t(side)];
        picker.label->setText(sideName(side));
        // Changing the item texts in place keeps the current choice, which clearing and refilling
        // the box would lose.
        for (std::size_t i = 0; i < std::size(kSourceKeys); ++i)
            picker.source->setItemText(int(i), text::text(QString::fromLatin1(kSourceKeys[i])));
        picker.source->setAccessibleName(
            text::text(u"cmp.a11y.source", { { QStringLiteral("side"), sideName(side) } }));
        picker.mode->setAccessibleName(
            text::text(u"cmp.a11y.mode", { { QStringLiteral("side"), sideName(side) } }));
    }
    m_differencesOnly->setText(text::text(u"cmp.differencesOnly"));
    m_differencesOnly->setAccessibleName(m_differencesOnly->text());
    m_table->setAccessibleName(text::text(u"cmp.a11y.table"));
    m_apply->setText(text::text(u"cmp.apply"));
    m_apply->setAccessibleName(m_apply->text());
    // The label depends on m_previewAction, so retranslate has to run again whenever that is set
    // or reset while the dialog stays open.
    m_close->setText(text::text(m_previewAction ? u"cmp.cancel" : u"cmp.close"));
    m_close->setAccessibleName(m_close->text());
    m_progress->setAccessibleName(text::text(u"cmp.readingBack"));
}

} // namespace ui
