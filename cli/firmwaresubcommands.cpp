#include "cli/devicelink.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "core/result.h"
#include "device/firmware/firmwarefile.h"
#include "device/firmware/firmwareupdateflow.h"
#include "device/session/qtfileaccess.h"

#include <iostream>
#include <nlohmann/json.hpp>

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

// Firmware images are a few MiB; anything far larger is not one.
constexpr qint64 kMaxImageSize = qint64(64) * 1024 * 1024;

// The path is taken by value so that it outlives the suspension at co_await. The same coroutine
// serves openImage and is handed to the update flow as its reader.
QCoro::Task<device::Result<QByteArray>> readImage(QString path)
{
    device::QtFileAccess files;
    auto bytes = co_await files.readFile(path, kMaxImageSize);
    if (!bytes)
        co_return device::Result<QByteArray>::fail(path + QStringLiteral(": ") + bytes.error());
    co_return bytes;
}

int failure(const QString &text)
{
    std::cerr << "mz350ctl firmware: " << readableError(text).toStdString() << '\n';
    return kExitFailure;
}

// The image read and parsed, or the text to fail with.
core::Result<device::FirmwareFile> openImage(const QString &path)
{
    const auto bytes = QCoro::waitFor(readImage(path));
    if (!bytes)
        return core::Error { bytes.error() };
    return device::FirmwareFile::parseFile(bytes.value());
}

int check(const QString &path)
{
    const auto parsed = openImage(path);
    if (!parsed)
        return failure(parsed.error());
    const auto &file = parsed.value();
    Json segments = Json::array();
    for (const auto &segment : file.segments) {
        segments.push_back({ { "filledValue", segment.filledValue },
            { "baseAddr", segment.baseAddr }, { "dataLen", segment.dataLen },
            { "crc32", segment.crc32 }, { "length", segment.data.size() } });
    }
    std::cout << Json { { "ident", file.ident.toStdString() }, { "segments", segments } }.dump()
              << '\n';
    return kExitOk;
}

int flash(const GlobalOptions &options, const QString &path)
{
    // A broken image is refused before the processor hears anything of it.
    if (const auto parsed = openImage(path); !parsed)
        return failure(parsed.error());
    DeviceLink link(options, /*firmwareUnit=*/true);
    device::FirmwareUpdateFlow flow(&link.bridge(), readImage);
    QString lastLine;
    QObject::connect(&flow, &device::FirmwareUpdateFlow::changed, &flow, [&flow, &lastLine] {
        const QString line = flow.status() + QStringLiteral(": ") + QString::number(flow.progress())
            + QLatin1Char('%');
        if (line != lastLine && flow.isUpdating())
            std::cerr << line.toStdString() << '\n';
        lastLine = line;
    });
    const bool ok = QCoro::waitFor(flow.startUpdate(path));
    if (!ok)
        return failure(flow.status());
    std::cerr << flow.status().toStdString() << '\n';
    return kExitOk;
}

} // namespace

void addFirmwareSubcommands(SubcommandList &list)
{
    const auto run = [](const GlobalOptions &options, const QStringList &args) {
        // value(0) gives an empty string when there are no words, which matches neither verb and
        // ends at the usage text.
        const QString verb = args.value(0);
        if (args.size() == 2 && verb == QLatin1String("check"))
            return check(args.at(1));
        if (args.size() == 2 && verb == QLatin1String("flash"))
            return flash(options, args.at(1));
        std::cerr << "mz350ctl firmware: usage: mz350ctl firmware check|flash FILE\n";
        return kExitUsage;
    };
    list.push_back({ QStringLiteral("firmware"), QStringLiteral("firmware check FILE"),
        QStringLiteral("Check a firmware image (*.enf) and print its segments"), run });
    list.push_back({ QStringLiteral("firmware"), QStringLiteral("firmware flash FILE"),
        QStringLiteral("Update a processor waiting for firmware from an image"), run });
}

} // namespace cli
