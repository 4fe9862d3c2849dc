/*
 * Moves a channel's equalizer bands to and from filter files, as coroutines that wait for file
 * dialogs, file access and message boxes. Both directions begin in chooseFile(), which checks for
 * a panel and asks for a path. Import reads and parses the file, turns away unusable ones and
 * opens a preview, whose Apply leads through applyAfterBackup() to apply(). Export turns the bands
 * into text and saves it. The flow and the panel may disappear during any wait, so both are held
 * in QPointers and tested again before use.
 */
#include "ui/dialogs/roomeqflow.h"

#include "device/session/fileaccess.h"
#include "model/roomeq/roomeqmapping.h"
#include "model/roomeq/roomeqparser.h"
#include "model/roomeq/roomeqwriter.h"
#include "ui/base/platform.h"
#include "ui/dialogs/roomeqpreview.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/panels/channelpanel.h"
#include "ui/text/text.h"

#include <QFileInfo>

namespace ui {

namespace {

// Text keys as constants: GCC 12 cannot keep a string literal temporary in a coroutine frame.
constexpr QStringView kMenuFileExportEq = u"menu.file.exportEq";
constexpr QStringView kMenuFileImportEq = u"menu.file.importEq";
constexpr QStringView kRoomeqFileFilter = u"roomeq.fileFilter";
constexpr QStringView kRoomeqNoChannel = u"roomeq.noChannel";
constexpr QStringView kRoomeqNoFilters = u"roomeq.noFilters";
constexpr QStringView kRoomeqEmpty = u"roomeq.empty";
constexpr QStringView kRoomeqReadFail = u"roomeq.readFail";
constexpr QStringView kRoomeqTooMany = u"roomeq.tooMany";
constexpr QStringView kRoomeqWriteFail = u"roomeq.writeFail";

// The messages, built outside the coroutines: GCC 12 cannot keep the string literal temporaries
// of a placeholder list in a coroutine frame.
QString readFailText(const QString &file, const QString &error)
{
    return text::text(
        kRoomeqReadFail, { { QStringLiteral("file"), file }, { QStringLiteral("error"), error } });
}

QString writeFailText(const QString &file, const QString &error)
{
    return text::text(
        kRoomeqWriteFail, { { QStringLiteral("file"), file }, { QStringLiteral("error"), error } });
}

// Why the file gives no band: the refusal, then what each line that gave none had.
QString noFiltersText(const QString &file, const QByteArray &bytes, const model::RoomEqFile &parsed)
{
    // A file of blanks gives the refusal and the "empty" line; one with unreadable lines gives the
    // refusal and a line per issue the parser noted.
    QStringList lines { text::text(kRoomeqNoFilters, { { QStringLiteral("file"), file } }) };
    if (bytes.trimmed().isEmpty())
        lines << text::text(kRoomeqEmpty);
    for (const model::RoomEqIssue &issue : parsed.issues)
        lines << RoomEqPreview::issueText(issue);
    return lines.join(QLatin1Char('\n'));
}

QString tooManyText(std::size_t filters, std::size_t bands)
{
    return text::text(kRoomeqTooMany,
        { { QStringLiteral("filters"), QString::number(filters) },
            { QStringLiteral("bands"), QString::number(bands) } });
}

// The panel lists pointers to its bands. Copying the values lets the preview and the writer work
// on a fixed state, whatever happens to the panel afterwards.
std::vector<model::EqBand> bandsOf(const ChannelPanel &panel)
{
    std::vector<model::EqBand> bands;
    for (const model::EqBand *band : panel.eqInfoList())
        bands.push_back(*band);
    return bands;
}

} // namespace

RoomEqFlow::RoomEqFlow(
    Platform &platform, device::FileAccess &files, QWidget *page, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
    , m_files(files)
    , m_window(page)
{ }

// The panel becomes a QPointer at this call, so a null panel is allowed and one deleted later is
// noticed. The empty callback is there because nothing is left to do when the task ends.
void RoomEqFlow::startImport(ChannelPanel *panel)
{
    QCoro::connect(importInto(panel), this, [] {});
}

void RoomEqFlow::startExport(ChannelPanel *panel)
{
    QCoro::connect(exportFrom(panel), this, [] {});
}

// Writes through the panel's own band pointers, up to the shorter of the two lists: seven bands
// given to a panel of ten replace the first seven and leave three alone.
void RoomEqFlow::apply(ChannelPanel &panel, const std::vector<model::EqBand> &bands)
{
    const auto &list = panel.eqInfoList();
    for (std::size_t i = 0; i < list.size() && i < bands.size(); ++i)
        *list[i] = bands[i];
    // As one edit: a single record() for every band; the bands go out one after another, each
    // awaited, so none is lost to a write still in flight.
    panel.history().record();
    // Tied to the panel because this method is static and has no flow to tie it to.
    QCoro::connect(panel.updateFrequencies(), &panel, [] {});
}

QCoro::Task<> RoomEqFlow::applyAfterBackup(
    QPointer<ChannelPanel> panel, std::vector<model::EqBand> bands)
{
    // The gate is copied into the coroutine frame, so the function being awaited stays alive even
    // if the flow is destroyed or gets another gate meanwhile.
    if (const BackupGate gate = m_backupGate) {
        QPointer<RoomEqFlow> self(this);
        // A false answer ends the import with the panel's bands unchanged.
        const bool goOn = co_await gate(QStringLiteral("eq-import"), std::nullopt);
        if (!self || !goOn)
            co_return;
    }
    // The panel may have gone while the gate ran. apply() uses no member of the flow.
    if (panel)
        apply(*panel, bands);
}

QCoro::Task<RoomEqFlow::FileChoice> RoomEqFlow::chooseFile(
    QPointer<ChannelPanel> panel, FileDialog dialog)
{
    // Taken before the first wait: the platform outlives the flow, so the reference stays usable
    // when `this` may not be.
    Platform &platform = m_platform;
    // The window is looked up anew on each run, from the page's present place. The path starts
    // unset, so the no-panel case below returns the same "stop" to the callers as a cancelled
    // dialog.
    FileChoice choice { m_window ? m_window->window() : nullptr, std::nullopt };
    if (!panel) {
        co_await platform.showMessage(
            choice.window, Platform::MessageKind::Warning, text::text(kRoomeqNoChannel));
        co_return choice;
    }
    const QString filter = text::text(kRoomeqFileFilter);
    if (dialog == FileDialog::Open) {
        choice.path
            = co_await platform.openFileName(choice.window, text::text(kMenuFileImportEq), filter);
    } else {
        choice.path
            = co_await platform.saveFileName(choice.window, text::text(kMenuFileExportEq), filter);
    }
    co_return choice;
}

QCoro::Task<> RoomEqFlow::importInto(QPointer<ChannelPanel> panel)
{
    QPointer<RoomEqFlow> self(this);
    Platform &platform = m_platform;
    const FileChoice choice = co_await chooseFile(panel, FileDialog::Open);
    // Covers a cancelled dialog, a missing panel and objects destroyed during the wait. m_files
    // may be used only after this test.
    if (!choice.path || !self || !panel)
        co_return;
    // The parser's size limit is passed to the reader.
    const auto bytes
        = co_await m_files.readFile(*choice.path, qint64(model::RoomEqParser::kMaxFileSize));
    if (!self || !panel)
        co_return;
    const QString name = QFileInfo(*choice.path).fileName();
    if (!bytes) {
        co_await platform.showMessage(
            choice.window, Platform::MessageKind::Error, readFailText(name, bytes.error()));
        co_return;
    }
    // A reference into `bytes`, which stays in the frame; the view given to the parser points at
    // the same memory and copies nothing.
    const QByteArray &data = bytes.value();
    model::RoomEqFile file
        = model::RoomEqParser::parse(std::string_view(data.constData(), std::size_t(data.size())));
    std::vector<model::EqBand> current = bandsOf(*panel);
    if (file.filters.empty()) {
        co_await platform.showMessage(
            choice.window, Platform::MessageKind::Warning, noFiltersText(name, data, file));
        co_return;
    }
    // Too many filters are refused as a whole, not cut off: with ten bands, eleven filters end
    // here and ten go on to the preview.
    if (file.filters.size() > current.size()) {
        co_await platform.showMessage(choice.window, Platform::MessageKind::Warning,
            tooManyText(file.filters.size(), current.size()));
        co_return;
    }

    auto *dialog = new ShellDialog(choice.window, ShellDialog::Frame::Centred60, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *preview
        = new RoomEqPreview(std::move(file), name, panel->section(), std::move(current), dialog);
    // The scale is applied once by hand, since the signal connected next reports only later
    // changes.
    dialog->setContent(preview);
    preview->applyScale(dialog->baseTextSize());
    connect(dialog, &ShellDialog::baseTextSizeChanged, preview, &RoomEqPreview::applyScale);
    connect(preview, &RoomEqPreview::cancelRequested, dialog, &ShellDialog::reject);
    // The bands are copied out before accept() closes the dialog, which also deletes the preview.
    // The backup gate can then take its time without needing either.
    connect(preview, &RoomEqPreview::applyRequested, dialog, [this, dialog, preview, panel] {
        std::vector<model::EqBand> bands = preview->mapping().bands;
        dialog->accept();
        QCoro::connect(applyAfterBackup(panel, std::move(bands)), this, [] {});
    });
    // The dialog goes with the panel it would write to.
    connect(panel, &QObject::destroyed, dialog, &ShellDialog::reject);
    // A QPointer, so preview() returns null again once the closed dialog has been deleted.
    m_preview = dialog;
    // open() returns at once, so the import coroutine ends while the preview is still showing; the
    // connections above carry on from there.
    dialog->open();
    Q_EMIT previewShown(dialog);
}

QCoro::Task<> RoomEqFlow::exportFrom(QPointer<ChannelPanel> panel)
{
    QPointer<RoomEqFlow> self(this);
    Platform &platform = m_platform;
    const FileChoice choice = co_await chooseFile(panel, FileDialog::Save);
    if (!choice.path || !self || !panel)
        co_return;
    // The text is complete before the wait, so the panel may go while the file is being saved.
    const std::string written
        = model::RoomEqWriter::text(bandsOf(*panel), panel->section().toStdString());
    const auto saved = co_await m_files.saveFile(
        *choice.path, QByteArray(written.data(), qsizetype(written.size())));
    // Success is silent. A failure is reported only while the flow still exists.
    if (!saved && self) {
        co_await platform.showMessage(choice.window, Platform::MessageKind::Error,
            writeFailText(QFileInfo(*choice.path).fileName(), saved.error()));
    }
}

} // namespace ui
