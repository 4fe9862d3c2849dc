#include "cli/devicesession.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/session/qtfileaccess.h"
#include "host/buildinfo.h"
#include "model/presets/presetfile.h"
#include "report/reporthtml.h"
#include "report/reporttext.h"

#include <QDate>
#include <QFile>

#include <iostream>
#include <variant>

namespace cli {

namespace {

const char *const kUsage
    = "report [--from device|FILE.sp] [--lang zh|en] [--note TEXT] [--venue TEXT] "
      "[--room TEXT] [--installer TEXT] OUT.html";

struct ReportOptions
{
    QString from = QStringLiteral("device");
    ui::text::Language language = ui::text::Language::Zh;
    report::ReportCover cover;
    QString out;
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
    options.cover.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args.at(i);
        if (!word.startsWith(QLatin1String("--"))) {
            if (!options.out.isEmpty())
                return QStringLiteral("one output file only");
            options.out = word;
            continue;
        }
        if (i + 1 >= args.size())
            return word + QStringLiteral(" needs a value");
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
    const std::string html = report::reportHtml(document);
    QFile file(options.out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(options.out + QStringLiteral(": ") + file.errorString());
    const auto size = static_cast<qint64>(html.size());
    if (file.write(html.data(), size) != size || !file.flush())
        return failure(options.out + QStringLiteral(": ") + file.errorString());
    return kExitOk;
}

int reportOfFile(const ReportOptions &options)
{
    auto trees = model::openPresetFile(device::QtFileAccess::localPath(options.from));
    if (!trees)
        return failure(trees.error());
    report::ReportInput input;
    input.cover = options.cover;
    input.identity.unit = options.from.toStdString();
    input.identity.build = buildText();
    input.sing = &trees->sing;
    input.dance = &trees->dance;
    if (const auto mode = trees->sing.fieldAs<model::ValueField>("system.singMode"))
        input.runningFamily = mode->value;
    return writeReport(options, input);
}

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
    input.sing = &service.singTree();
    input.dance = &service.danceTree();
    input.runningFamily = service.singMode();
    for (const QString &name : service.speakerNames())
        input.speakerNames.push_back(name.toStdString());
    co_return writeReport(options, input);
}

int runReport(const GlobalOptions &global, const QStringList &args)
{
    const auto parsed = parseOptions(args);
    if (const auto *why = std::get_if<QString>(&parsed))
        return usage(*why);
    const auto &options = std::get<ReportOptions>(parsed);
    if (options.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return usage(QStringLiteral("PDF output is not supported yet; write OUT.html"));
    if (!options.out.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        && !options.out.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return usage(QStringLiteral("the output file must end in .html"));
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
    list.push_back({ QStringLiteral("report"), QString::fromLatin1(kUsage),
        QStringLiteral("Write the hand-over report of the processor or a preset file (HTML)"),
        [](const GlobalOptions &options, const QStringList &args) {
            return runReport(options, args);
        } });
}

} // namespace cli
