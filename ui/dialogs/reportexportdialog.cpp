/*
 * Lets the user choose what a report should hold, then builds the report and writes it to disk.
 * ReportExport::start() opens a ReportExportDialog, which loads its fields from the settings and
 * stores them again on acceptance. The accepted dialog's ReportChoices goes by value into the
 * write() coroutine, so the rest of the work does not depend on the dialog. write() asks for the
 * target path, takes its trees from the device service or from an opened preset file, renders PDF
 * or HTML into memory and writes the bytes. It may resume after its object has gone, so it checks
 * for that before touching members.
 */
#include "ui/dialogs/reportexportdialog.h"

#include "device/session/deviceservice.h"
#include "device/session/qtfileaccess.h"
#include "host/buildinfo.h"
#include "model/presets/presetfile.h"
#include "report/reporthtml.h"
#include "report/reporttext.h"
#include "ui/base/platform.h"
#include "ui/text/text.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace ui {

namespace {

// restore() and remember() share these keys. Renaming one makes the value a user has already
// stored under the old key disappear from the dialog.
const QString kVenue = QStringLiteral("report/venue");
const QString kRoom = QStringLiteral("report/room");
const QString kInstaller = QStringLiteral("report/installer");
const QString kNote = QStringLiteral("report/note");
const QString kSource = QStringLiteral("report/source");
const QString kFile = QStringLiteral("report/file");
const QString kLanguage = QStringLiteral("report/language");
const QString kFormat = QStringLiteral("report/format");
const QString kPage = QStringLiteral("report/page");

// A combo box entry by its data, the first one when none has it.
void selectData(QComboBox *box, const QVariant &data)
{
    box->setCurrentIndex(std::max(0, box->findData(data)));
}

} // namespace

ReportExportDialog::ReportExportDialog(
    QSettings &settings, Platform &platform, bool processorAvailable, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_platform(platform)
    , m_processorAvailable(processorAvailable)
    , m_venue(new QLineEdit(this))
    , m_room(new QLineEdit(this))
    , m_installer(new QLineEdit(this))
    , m_note(new QPlainTextEdit(this))
    , m_source(new QComboBox(this))
    , m_file(new QLineEdit(this))
    , m_browse(new QPushButton(this))
    , m_language(new QComboBox(this))
    , m_format(new QComboBox(this))
    , m_page(new QComboBox(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("reportExport"));
    m_venue->setObjectName(QStringLiteral("venue"));
    m_room->setObjectName(QStringLiteral("room"));
    m_installer->setObjectName(QStringLiteral("installer"));
    m_note->setObjectName(QStringLiteral("note"));
    m_source->setObjectName(QStringLiteral("source"));
    m_file->setObjectName(QStringLiteral("file"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_language->setObjectName(QStringLiteral("language"));
    m_format->setObjectName(QStringLiteral("format"));
    m_page->setObjectName(QStringLiteral("page"));
    // Tab moves on to the next field here instead of inserting a tab character into the note.
    m_note->setTabChangesFocus(true);
    m_note->setMaximumHeight(m_note->fontMetrics().lineSpacing() * 4 + 12);

    // The entries get their texts in retranslate(), which addresses them by index, so the order
    // here and there must agree. The data strings are what the settings store and what choices()
    // and updateState() compare.
    m_source->addItem(QString(), QStringLiteral("device"));
    m_source->addItem(QString(), QStringLiteral("file"));
    // The languages by their own names, whatever the window shows.
    m_language->addItem(QStringLiteral("中文"), QStringLiteral("zh"));
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    // Only the data strings carry meaning: "pdf" is tested in choices() and updateState(), and the
    // page strings below must be ones report::pageSizeOf() can read back.
    m_format->addItem(QStringLiteral("PDF"), QStringLiteral("pdf"));
    m_format->addItem(QStringLiteral("HTML"), QStringLiteral("html"));
    m_page->addItem(QStringLiteral("A4"), QStringLiteral("a4"));
    m_page->addItem(QStringLiteral("Letter"), QStringLiteral("letter"));
    // The processor is offered only while one is connected.
    if (auto *model = qobject_cast<QStandardItemModel *>(m_source->model());
        model && !processorAvailable)
        model->item(0)->setEnabled(false);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // Adds a labelled row whose label starts empty. The key is kept beside the label so that
    // retranslate() can fill it now and after a language change; it is stored as a bare pointer,
    // so callers must pass a literal or something else that outlives the dialog.
    const auto row = [&](const char16_t *key, QWidget *field) {
        auto *label = new QLabel(this);
        label->setBuddy(field);
        m_labels.emplace_back(label, key);
        form->addRow(label, field);
    };
    row(u"exportReport.venue", m_venue);
    row(u"exportReport.room", m_room);
    row(u"exportReport.installer", m_installer);
    row(u"exportReport.note", m_note);
    // The file name and its button share one row without a label, directly below the source they
    // belong to. The row is therefore absent from m_labels.
    auto *fileRow = new QWidget(this);
    auto *fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(m_file, 1);
    fileLayout->addWidget(m_browse);
    row(u"exportReport.source", m_source);
    form->addRow(QString(), fileRow);
    row(u"exportReport.language", m_language);
    row(u"exportReport.format", m_format);
    row(u"exportReport.page", m_page);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    // Ok goes to this class's accept(), which stores the choices first; Cancel goes straight to
    // QDialog::reject() and leaves the settings as they were.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ReportExportDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Source, format and file name are the inputs of updateState(), so a change to one of them has
    // to run it again.
    connect(m_source, &QComboBox::currentIndexChanged, this, &ReportExportDialog::updateState);
    connect(m_format, &QComboBox::currentIndexChanged, this, &ReportExportDialog::updateState);
    connect(m_file, &QLineEdit::textChanged, this, &ReportExportDialog::updateState);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // The answer arrives later, so it is tied to the dialog and dropped if the dialog has been
        // destroyed by then. A cancelled choice comes back unset and keeps the present name; a new
        // name reaches updateState() through textChanged.
        QCoro::connect(m_platform.openFileName(this, text::text(u"exportReport.chooseFile"),
                           text::text(u"exportReport.fileFilter")),
            this, [this](const std::optional<QString> &name) {
                if (name)
                    m_file->setText(*name);
            });
    });

    // updateState() is called explicitly because restore() may change nothing and so emit no
    // signal: setting index 0 on a box already at 0, or an empty text on an empty field, is
    // silent. It comes last so that it sees the restored values.
    retranslate();
    restore();
    updateState();
}

// Fills the fields from the settings. On a first run the texts are empty and the boxes get the
// defaults given here; a stored value that matches no entry, such as a language "fr", ends at the
// first entry.
void ReportExportDialog::restore()
{
    m_venue->setText(m_settings.value(kVenue).toString());
    m_room->setText(m_settings.value(kRoom).toString());
    m_installer->setText(m_settings.value(kInstaller).toString());
    m_note->setPlainText(m_settings.value(kNote).toString());
    // Without a processor the stored source is ignored, since "device" would select the disabled
    // entry. Accepting the dialog then stores "file" as the source.
    selectData(m_source,
        m_processorAvailable ? m_settings.value(kSource, QStringLiteral("device"))
                             : QVariant(QStringLiteral("file")));
    m_file->setText(m_settings.value(kFile).toString());
    selectData(m_language, m_settings.value(kLanguage, QStringLiteral("zh")));
    selectData(m_format, m_settings.value(kFormat, QStringLiteral("pdf")));
    // With nothing stored, the page size follows the default locale. The name has to equal an
    // entry's data, "a4" or "letter", to be found.
    selectData(
        m_page, m_settings.value(kPage, report::pageSizeName(report::defaultPageSize(QLocale()))));
}

// Stores the data of the boxes, not their shown texts, so the values stay valid when the window's
// language changes. sync() writes them out now instead of leaving that to a later turn of the
// event loop.
void ReportExportDialog::remember() const
{
    m_settings.setValue(kVenue, m_venue->text());
    m_settings.setValue(kRoom, m_room->text());
    m_settings.setValue(kInstaller, m_installer->text());
    m_settings.setValue(kNote, m_note->toPlainText());
    m_settings.setValue(kSource, m_source->currentData());
    m_settings.setValue(kFile, m_file->text());
    m_settings.setValue(kLanguage, m_language->currentData());
    m_settings.setValue(kFormat, m_format->currentData());
    m_settings.setValue(kPage, m_page->currentData());
    m_settings.sync();
}

// Takes a snapshot of the widgets. Fields that do not apply are filled all the same: `file` is set
// even for the processor and `page` even for HTML, and write() reads them only in the matching
// branch.
ReportChoices ReportExportDialog::choices() const
{
    ReportChoices out;
    out.cover.venue = m_venue->text().toStdString();
    out.cover.room = m_room->text().toStdString();
    out.cover.installer = m_installer->text().toStdString();
    out.cover.note = m_note->toPlainText().toStdString();
    // The date is that of the call, which start() makes on acceptance, so a dialog left open past
    // midnight gives the new day. The form is ISO, such as 2024-03-09.
    out.cover.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    out.fromProcessor = m_source->currentData() == QStringLiteral("device");
    out.file = m_file->text();
    // Everything but "en" means Chinese, the same default that restore() uses.
    out.language = m_language->currentData() == QStringLiteral("en") ? text::Language::En
                                                                     : text::Language::Zh;
    out.pdf = m_format->currentData() == QStringLiteral("pdf");
    out.page = report::pageSizeOf(m_page->currentData().toString()).value_or(report::PageSize::A4);
    return out;
}

// The settings are stored before the base call, because QDialog::accept() emits accepted() and
// thereby starts the export.
void ReportExportDialog::accept()
{
    remember();
    QDialog::accept();
}

void ReportExportDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void ReportExportDialog::retranslate()
{
    setWindowTitle(text::text(u"exportReport.title"));
    for (const auto &[label, key] : m_labels)
        label->setText(text::text(key));
    // Changing an entry's text leaves its data and the current index alone, so no updateState() is
    // needed after a language change.
    m_source->setItemText(0, text::text(u"exportReport.fromProcessor"));
    m_source->setItemText(1, text::text(u"exportReport.fromFile"));
    m_browse->setText(text::text(u"exportReport.browse"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(text::text(u"exportReport.export"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(text::text(u"exportReport.cancel"));
}

// Derives what is enabled from the present choices. Ok needs a usable source: for a file, a name
// that is more than blanks; for the processor, the availability passed to the constructor. That
// availability is not refreshed while the dialog is open, which is why write() asks m_connected()
// again.
void ReportExportDialog::updateState()
{
    const bool file = m_source->currentData() == QStringLiteral("file");
    m_file->setEnabled(file);
    m_browse->setEnabled(file);
    m_page->setEnabled(m_format->currentData() == QStringLiteral("pdf"));
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(file ? !m_file->text().trimmed().isEmpty() : m_processorAvailable);
}

// `unit` and `connected` are kept as functions, not values, so that start() and write() get the
// state at the time they ask. Both are called without a check and must not be empty.
ReportExport::ReportExport(Platform &platform, device::DeviceService &service,
    std::function<QString()> unit, std::function<bool()> connected, QWidget *parent)
    : QObject(parent)
    , m_platform(platform)
    , m_service(service)
    , m_unit(std::move(unit))
    , m_connected(std::move(connected))
    , m_parent(parent)
{ }

void ReportExport::start()
{
    // The dialog holds a reference to the settings, so they are made first and then become its
    // child. They live as long as the dialog and are deleted with it.
    auto *settings = new QSettings;
    auto *dialog = new ReportExportDialog(*settings, m_platform, m_connected(), m_parent);
    settings->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // choices() is read while the dialog still exists, and write() keeps its own copy. The
    // deletion set by WA_DeleteOnClose therefore cannot affect the running export.
    connect(dialog, &QDialog::accepted, this,
        [this, dialog] { QCoro::connect(write(dialog->choices()), this, [] {}); });
    dialog->open();
}

QCoro::Task<> ReportExport::write(ReportChoices choices)
{
    // The object can be destroyed while the save dialog is open. `self` lives in the coroutine
    // frame and tells so on resumption, before m_parent or m_service is used again.
    const QPointer<ReportExport> self(this);
    const QString filter
        = choices.pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("HTML (*.html *.htm)");
    // The texts are made before each co_await: GCC cannot keep a literal's array in the frame.
    const QString caption = text::text(QStringLiteral("exportReport.save"));
    auto chosen = co_await m_platform.saveFileName(m_parent, caption, filter);
    if (!self || !chosen)
        co_return;
    // Completes the name with the suffix of the format, ignoring case. For a PDF "hall" becomes
    // "hall.pdf" and "hall.PDF" stays; for HTML both "hall.html" and "hall.htm" stay, while
    // "hall.htm" chosen for a PDF becomes "hall.htm.pdf".
    QString path = *chosen;
    const QString suffix = choices.pdf ? QStringLiteral(".pdf") : QStringLiteral(".html");
    if (!path.endsWith(suffix, Qt::CaseInsensitive)
        && !(!choices.pdf && path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)))
        path += suffix;

    // An ordinary lambda that returns the message box's task, not a coroutine itself. The caller
    // has to await the result and then leave.
    const auto failed = [this](const QString &reason) {
        const QString message = text::text(
            QStringLiteral("exportReport.failed"), { { QStringLiteral("reason"), reason } });
        return m_platform.showMessage(m_parent, Platform::MessageKind::Error, message);
    };
    report::ReportInput input;
    input.cover = choices.cover;
    const auto &build = host::buildVersionInfo();
    input.identity.build
        = QString(build.version + QStringLiteral(" (") + build.hash + u')').toStdString();
    // Declared outside the branch because `input` will hold pointers to its trees, which must live
    // until buildReport() has run. It starts as a failure and is replaced only when a file is the
    // source.
    model::Result<model::PresetTrees> opened = model::Result<model::PresetTrees>::fail(QString());
    if (choices.fromProcessor) {
        // The processor may have been disconnected while the dialogs were open, so the connection
        // is checked again before its trees are used.
        if (!m_connected()) {
            const QString reason = text::text(QStringLiteral("exportReport.notConnected"));
            co_await failed(reason);
            co_return;
        }
        input.identity.unit = m_unit().toStdString();
        input.identity.runningMode = m_service.currentMode();
        // These point at the service's live trees, not at copies. No co_await lies between here
        // and buildReport(), so the event loop cannot run and change them halfway; keep it that
        // way.
        input.sing = &m_service.singTree();
        input.dance = &m_service.danceTree();
        input.runningFamily = m_service.singMode();
        for (const QString &name : m_service.speakerNames())
            input.speakerNames.push_back(name.toStdString());
    } else {
        opened = model::openPresetFile(device::QtFileAccess::localPath(choices.file));
        if (!opened) {
            co_await failed(opened.error());
            co_return;
        }
        // A file has no unit to name, so its path stands in that place on the report. The running
        // mode is left at its default.
        input.identity.unit = choices.file.toStdString();
        input.sing = &opened->sing;
        input.dance = &opened->dance;
        // A preset without this field leaves runningFamily at its default and is still reported.
        if (const auto mode = opened->sing.fieldAs<model::ValueField>("system.singMode"))
            input.runningFamily = mode->value;
    }
    // The lookup uses the report's language, which may differ from that of the window.
    const report::ReportDocument document
        = report::buildReport(input, report::textLookup(choices.language),
            text::languageCode(choices.language).toString().toStdString());
    const QByteArray bytes = choices.pdf ? report::reportPdf(document, choices.page)
                                         : QByteArray::fromStdString(report::reportHtml(document));
    // The conditions run in order and stop at the first failure. A short write counts as one, and
    // flush() is part of the test because QFile buffers: a full disk may show only when the buffer
    // is written out.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        co_await failed(path + QStringLiteral(": ") + file.errorString());
        co_return;
    }
    const QString written
        = text::text(QStringLiteral("exportReport.written"), { { QStringLiteral("path"), path } });
    co_await m_platform.showMessage(m_parent, Platform::MessageKind::Information, written);
}

} // namespace ui
