/*
 * Writes a report as PDF or HTML from a preset file or from a live processor. runReport parses the
 * words, checks the output's ending and picks the source; reportOfFile and reportOfDevice each
 * fill a ReportInput, and both finish in writeReport, which renders the bytes in memory before it
 * opens the output. The input refers to parameter trees by pointer, so each source must keep its
 * trees alive until writeReport returns.
 */
#include "cli/devicesession.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/session/qtfileaccess.h"
#include "host/buildinfo.h"
#include "model/params/fieldcopy.h"
#include "model/presets/presetfile.h"
#include "report/reporthtml.h"
#include "report/reportpdf.h"
#include "report/reporttext.h"

#include <QDate>
#include <QFile>
#include <QLocale>

#include <iostream>
#include <memory>
#include <variant>

namespace cli {

namespace {

const char *const kUsage
    = "report [--from device|FILE.sp] [--lang zh|en] [--note TEXT] [--venue TEXT] "
      "[--room TEXT] [--installer TEXT] [--page a4|letter] OUT.pdf|OUT.html";

// The initial values stand for whatever the words leave out: the processor as source, the Zh
// language and a page size chosen from the system locale.
struct ReportOptions
{
    QString from = QStringLiteral("device");
    ui::text::Language language = ui::text::Language::Zh;
    report::ReportCover cover;
    report::PageSize page = report::defaultPageSize(QLocale::system());
    QString out;

    // The ending alone chooses the format, whatever its case. runReport lets only .pdf, .html and
    // .htm through, so false means HTML by the time writeReport asks.
    [[nodiscard]] bool pdf() const
    {
        return out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    }
};

int usage(const QString &why)
{
    std::cerr << "mz350ctl report: " << why.toStdString() << "\nusage: mz350ctl " << kUsage << '\n';
    return kExitUsage;
}

int failure(const QString &error)
{
    std::cerr << "mz350ctl report: " << core::localBytesOfText(readableError(error)) << '\n';
    return kExitFailure;
}

// The options, or the usage error's text.
std::variant<ReportOptions, QString> parseOptions(const QStringList &args)
{
    ReportOptions options;
    // The cover carries the local date of the run in ISO form; no option changes it.
    options.cover.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args.at(i);
        // Options and the output file may come in any order. A word with a single dash, such as
        // -x, also counts as the output file.
        if (!word.startsWith(QLatin1String("--"))) {
            if (!options.out.isEmpty())
                return QStringLiteral("one output file only");
            options.out = word;
            continue;
        }
        // This test comes before the option's name is looked at, so an unknown option in last
        // place is reported as needing a value.
        if (i + 1 >= args.size())
            return word + QStringLiteral(" needs a value");
        // The next word is taken whatever it looks like: "--note --page" makes "--page" the note.
        // Advancing i here keeps the loop from reading the value as an option.
        const QString &value = args.at(++i);
        if (word == QLatin1String("--from")) {
            options.from = value;
        } else if (word == QLatin1String("--lang")) {
            if (value == QLatin1String("zh"))
                options.language = ui::text::Language::Zh;
            else if (value == QLatin1String("en"))
                options.language = ui::text::Language::En;
            else
                return QStringLiteral("--lang takes zh or en");
        } else if (word == QLatin1String("--note")) {
            options.cover.note = value.toStdString();
        } else if (word == QLatin1String("--venue")) {
            options.cover.venue = value.toStdString();
        } else if (word == QLatin1String("--room")) {
            options.cover.room = value.toStdString();
        } else if (word == QLatin1String("--installer")) {
            options.cover.installer = value.toStdString();
        } else if (word == QLatin1String("--page")) {
            const auto page = report::pageSizeOf(value);
            if (!page)
                return QStringLiteral("--page takes a4 or letter");
            options.page = *page;
        } else {
            return QStringLiteral("unknown option ") + word;
        }
    }
    if (options.out.isEmpty())
        return QStringLiteral("no output file");
    return options;
}

std::string buildText()
{
    const auto &info = host::buildVersionInfo();
    const QString text = info.version + QStringLiteral(" (") + info.hash + u')';
    return text.toStdString();
}

int writeReport(const ReportOptions &options, const report::ReportInput &input)
{
    const report::ReportDocument document
        = report::buildReport(input, report::textLookup(options.language),
            ui::text::languageCode(options.language).toString().toStdString());
    QByteArray bytes;
    if (options.pdf())
        bytes = report::reportPdf(document, options.page);
    else
        bytes = QByteArray::fromStdString(report::reportHtml(document));
    // Opening truncates an existing file, so it waits until the rendering is done.
    QFile file(options.out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(options.out + QStringLiteral(": ") + file.errorString());
    // QFile buffers what it is given, so a full disk may show only at flush(); without that test
    // the tool could report success for an incomplete file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failure(options.out + QStringLiteral(": ") + file.errorString());
    return kExitOk;
}

int reportOfFile(const ReportOptions &options)
{
    auto trees = model::openPresetFile(device::QtFileAccess::localPath(options.from));
    if (!trees)
        return failure(trees.error());
    // Running mode, speaker names and stored modes keep their defaults here, since only the
    // processor path fills them.
    report::ReportInput input;
    input.cover = options.cover;
    input.identity.unit = options.from.toStdString();
    input.identity.build = buildText();
    input.sing = &trees->sing;
    input.dance = &trees->dance;
    // The running family is set only if the file's sing tree has such a field at this path.
    if (const auto mode = trees->sing.fieldAs<model::ValueField>("system.singMode"))
        input.runningFamily = mode->value;
    return writeReport(options, input);
}

// options and unit come by value, so the coroutine's frame owns them across each co_await. session
// is a reference and has to outlive the task.
QCoro::Task<int> reportOfDevice(DeviceSession &session, ReportOptions options, QString unit)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return failure(opened.error());
    device::DeviceService &service = session.service();
    report::ReportInput input;
    input.cover = options.cover;
    input.identity.unit = unit.toStdString();
    input.identity.build = buildText();
    input.identity.runningMode = service.currentMode();
    input.runningFamily = service.singMode();
    for (const QString &name : service.speakerNames())
        input.speakerNames.push_back(name.toStdString());
    // Reading a stored mode replaces the session's trees: what runs is copied first.
    struct Copy
    {
        model::ParameterTree sing = model::createParameterTree();
        model::ParameterTree dance = model::createParameterTree();
    };
    const auto copy = [](const model::ParameterTree &sing, const model::ParameterTree &dance) {
        // On the heap a copy has a fixed address, which the input can hold while the owning
        // pointer moves.
        auto out = std::make_unique<Copy>();
        model::copyFields(out->sing.root(), sing.root());
        model::copyFields(out->dance.root(), dance.root());
        return out;
    };
    const std::unique_ptr<Copy> running = copy(service.singTree(), service.danceTree());
    input.sing = &running->sing;
    input.dance = &running->dance;
    std::vector<std::unique_ptr<Copy>> stored;
    // Modes count from 0 up to, but not including, kModeOffset. One that fails to load ends the
    // command before the output is opened, so no partial report is written.
    for (int mode = 0; mode < device::ModeOperations::kModeOffset; ++mode) {
        const auto loaded = co_await service.loadMode(mode);
        if (!loaded)
            co_return failure(QStringLiteral("mode %1: ").arg(mode) + loaded.error());
        // Growing the vector moves only the unique_ptrs, not the trees, so the pointers stored for
        // earlier modes stay valid. Holding Copy objects directly would leave them dangling after
        // a reallocation.
        stored.push_back(copy(service.singTree(), service.danceTree()));
        input.storedModes.push_back({ mode, &stored.back()->sing, &stored.back()->dance });
    }
    co_return writeReport(options, input);
}

int runReport(const GlobalOptions &global, const QStringList &args)
{
    const auto parsed = parseOptions(args);
    // A QString in the variant means the parsing failed; past this return the std::get below
    // cannot throw.
    if (const auto *why = std::get_if<QString>(&parsed))
        return usage(*why);
    const auto &options = std::get<ReportOptions>(parsed);
    // Refused before any source is read, because writeReport would write every ending other than
    // .pdf as HTML.
    if (!options.pdf() && !options.out.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        && !options.out.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return usage(QStringLiteral("the output file must end in .pdf or .html"));
    // Only the exact word "device" means the processor: "Device" is taken as a file name, and a
    // file really called device needs a path such as ./device.
    if (options.from != QLatin1String("device"))
        return reportOfFile(options);
    const QString unit = global.simulator ? QStringLiteral("simulator")
        : !global.netEndpoint.isEmpty()   ? global.netEndpoint
                                          : QStringLiteral("USB");
    const DeviceSession::Work work = [options, unit](DeviceSession &session) {
        return reportOfDevice(session, options, unit);
    };
    return DeviceSession::run(global, work);
}

} // namespace

void addReportSubcommand(SubcommandList &list)
{
    // run() in main.cpp compares the command with this same name to create a QGuiApplication, so
    // the name has to change in both places.
    list.push_back({ QStringLiteral("report"), QString::fromLatin1(kUsage),
        QStringLiteral(
            "Write the hand-over report of the processor or a preset file (PDF or HTML)"),
        [](const GlobalOptions &options, const QStringList &args) {
            return runReport(options, args);
        } });
}

} // namespace cli
