/*
 * Moves equalizer bands between filter settings text and a channel of the processor. An import
 * parses the file before connecting, maps its filters onto the channel's bands, prints the
 * mapping, and then backs up, writes and reads back. An export opens a session and renders the
 * bands as text to a file or standard output. Both find their bands with channelBands(), whose
 * fields belong to the live tree, so setting one changes the tree that later writes are built
 * from.
 */
#include "cli/eqsubcommands.h"

#include "cli/applysubcommand.h"
#include "cli/backupfolder.h"
#include "cli/boundedinput.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "device/session/fieldwrites.h"
#include "model/eq/eqservice.h"
#include "model/roomeq/roomeqparser.h"
#include "model/roomeq/roomeqwriter.h"

#include <QFile>
#include <QStringList>

#include <iostream>

namespace cli {

namespace {

// Shown in the error text only. Whether a name is accepted is decided by channelBands() from the
// tree, so this list has to be kept in step by hand.
constexpr const char *kChannels
    = "music, mic1, mic3, lr, surround, center, subwoofer, effect.echoEq, effect.revEq, "
      "effect.effEq";

int fail(const QString &text)
{
    std::cerr << "mz350ctl eq: " << readableError(text).toStdString() << '\n';
    return kExitFailure;
}

int usage()
{
    std::cerr << "mz350ctl: usage: mz350ctl eq import CHANNEL FILE [--dry-run] [--keep] "
                 "[--allow-skipped] | "
                 "eq export CHANNEL [FILE]\n";
    return kExitUsage;
}

QString noChannel(const QString &channel)
{
    return channel + QStringLiteral(": no equalizer channel of that name (one of ")
        + QLatin1String(kChannels) + u')';
}

std::string number(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toStdString();
}

// Pads on the left so that numbers line up at their right edge. "100.00" in a width of 9 gets
// three spaces; a text already wider is left whole and shifts its row.
std::string column(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

const char *typeName(model::RoomEqFilterType type)
{
    switch (type) {
    case model::RoomEqFilterType::Peaking:
        return "PK ";
    case model::RoomEqFilterType::LowShelf:
        return "LS ";
    // High shelf leaves the switch for the return below, which also gives the function a result
    // for a value outside the enum. The names share one width to keep the columns straight.
    case model::RoomEqFilterType::HighShelf:
        break;
    }
    return "HS ";
}

// A stored band keeps its type as a plain number; whatever is neither low nor high shelf is shown
// as peaking.
const char *bandTypeName(const model::EqBand &band)
{
    return band.type == int(model::FilterType::LS) ? "LS "
        : band.type == int(model::FilterType::HS)  ? "HS "
                                                   : "PK ";
}

std::string requestedText(const model::RoomEqFilter &filter)
{
    // A star after Q marks a filter whose file line gave none, and printMapping() explains it
    // below the table. The space in its place keeps the width at 42 characters while the numbers
    // fit their columns.
    return std::string(filter.enabled ? "ON  " : "OFF ") + typeName(filter.type)
        + column(number(filter.frequencyHz, 2), 9) + " Hz " + column(number(filter.gainDb, 2), 7)
        + " dB  Q " + column(number(filter.q, 3), 7) + (filter.qGiven ? " " : "*");
}

std::string storedText(const model::EqBand &band)
{
    const model::EqService rules;
    // The band stores a bypass, the opposite of the filter's enabled flag, so the two texts are
    // swapped compared with requestedText(). Q is not read from the band directly but worked out
    // by EqService.
    return std::string(band.isBypassed() ? "OFF " : "ON  ") + bandTypeName(band)
        + column(model::RoomEqWriter::fixed(band.frequency, 1), 8) + " Hz "
        + column(model::RoomEqWriter::fixed(band.gain, 1), 6) + " dB  Q "
        + column(model::RoomEqWriter::fixed(rules.getQValue(band), 2), 6);
}

QCoro::Task<int> importOnDevice(DeviceSession &session, GlobalOptions global, QString channel,
    model::RoomEqFile file, EqImportOptions options)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return fail(opened.error());
    // Points at this coroutine's own copy of the global options, which lasts until importEq() has
    // ended. Setting it earlier would leave a pointer to someone else's object.
    options.backup = &global;
    co_return co_await importEq(session, channel, std::move(file), options, std::cout);
}

int runImport(const GlobalOptions &global, const QStringList &args)
{
    EqImportOptions options;
    QStringList words;
    // Flags may stand anywhere. A flag that is not known counts as a word, so "music file.txt
    // --foo" has three words and ends in the usage text.
    for (const QString &arg : args) {
        if (arg == QLatin1String("--dry-run"))
            options.dryRun = true;
        else if (arg == QLatin1String("--keep"))
            options.keepRemaining = true;
        else if (arg == QLatin1String("--allow-skipped"))
            options.allowSkipped = true;
        else
            words << arg;
    }
    if (words.size() != 2)
        return usage();
    // The parser's own size limit bounds the read, so an endless input is not gathered in memory
    // first.
    const auto input = readBoundedInput(words[1], qint64(model::RoomEqParser::kMaxFileSize));
    if (!input)
        return fail(words[1] + QStringLiteral(": ") + input.error());
    const QByteArray &text = input.value();
    model::RoomEqFile file
        = model::RoomEqParser::parse(std::string_view(text.constData(), std::size_t(text.size())));
    // Whatever gives no band is said before anything else happens.
    for (const model::RoomEqIssue &issue : file.issues) {
        std::cerr << "mz350ctl eq import: " << words[1].toStdString() << ": "
                  << model::RoomEqParser::describe(issue) << '\n';
    }
    // A file that gives no band at all is refused before a processor is reached.
    if (const QString refused = importRefusal(words[1], file); !refused.isEmpty())
        return fail(refused);
    // The file is captured by reference and moved out when the work runs. This holds because run()
    // calls the work once and blocks until it is done, while file is still alive in this function.
    const DeviceSession::Work work
        = [global, channel = words[0], &file, options](DeviceSession &session) {
              return importOnDevice(session, global, channel, std::move(file), options);
          };
    return DeviceSession::run(global, work);
}

QCoro::Task<int> exportOnDevice(DeviceSession &session, QString channel, QString path)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return fail(opened.error());
    // The text is made before the output is opened, because opening truncates: a mistyped channel
    // name leaves an existing file as it was.
    const auto text = exportEq(session, channel);
    if (!text)
        co_return fail(text.error());
    if (path.isEmpty()) {
        std::cout << text.value();
        co_return kExitOk;
    }
    QFile output(path);
    // The three steps are tried in order and stop at the first failure. A short write counts as
    // one, and flush() brings out errors that buffering would hide until the file is closed.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || output.write(text.value().data(), qint64(text.value().size()))
            != qint64(text.value().size())
        || !output.flush())
        co_return fail(path + QStringLiteral(": ") + output.errorString());
    co_return kExitOk;
}

int runEq(const GlobalOptions &global, const QStringList &args)
{
    const QString verb = args.value(0);
    if (verb == QLatin1String("import"))
        return runImport(global, args.mid(1));
    if (verb == QLatin1String("export") && (args.size() == 2 || args.size() == 3)) {
        // value(2) is empty when no FILE was given, and an empty path means standard output.
        const DeviceSession::Work work
            = [channel = args[1], path = args.value(2)](
                  DeviceSession &session) { return exportOnDevice(session, channel, path); };
        return DeviceSession::run(global, work);
    }
    return usage();
}

// The lines that gave no band, as "3, 7, 9".
QString skippedLines(const model::RoomEqFile &file)
{
    QStringList lines;
    for (const model::RoomEqIssue &issue : file.issues)
        lines << QString::number(issue.line);
    return lines.join(QStringLiteral(", "));
}

} // namespace

// The empty text means the file may go on. Asked twice: before a session is opened, and again in
// importEq() for callers that come to it directly.
QString importRefusal(const QString &fileName, const model::RoomEqFile &file)
{
    if (!file.filters.empty())
        return {};
    return fileName + QStringLiteral(": no filter this equalizer can take: nothing was written");
}

ChannelBands channelBands(const model::ParameterTree &tree, const QString &channel)
{
    ChannelBands out;
    const std::string name = channel.toStdString();
    // Tries the list below the channel first, then the channel itself. "music" looks for
    // "music.eq" and gives paths such as "music.eq.0"; "effect.echoEq" has the equalizer in its
    // own name, so with no list below it the paths become "effect.echoEq.0" and so on.
    const model::ParamNode *node = tree.root().find(name + ".eq");
    std::string prefix = name + ".eq.";
    if (!node || !node->isList()) {
        node = tree.root().find(name);
        prefix = name + '.';
    }
    if (name.empty() || !node || !node->isList())
        return out;
    for (std::size_t i = 0; i < node->size(); ++i) {
        // The cast gives null for a field of another kind. One such entry empties the whole
        // result, so a list that merely has a fitting name is never taken for a partial equalizer.
        auto field = std::dynamic_pointer_cast<model::EqField>(node->at(i).field());
        if (!field)
            return {};
        // Paths and fields are filled together, so the same index names the same band in both;
        // importEq() relies on that.
        out.paths.push_back(prefix + std::to_string(i));
        out.fields.push_back(std::move(field));
    }
    return out;
}

void printMapping(std::ostream &out, const model::RoomEqFile &file,
    const model::RoomEqMapping &mapping, const model::RoomEqResponse::Comparison &comparison,
    bool keepRemaining)
{
    out << "Band  Requested                                     Stored\n";
    bool defaulted = false;
    for (const model::RoomEqMappingRow &row : mapping.rows) {
        // Bands are counted from 0 in the code and from 1 in the table.
        defaulted = defaulted || !row.requested.qGiven;
        out << column(std::to_string(row.band + 1), 4) << "  " << requestedText(row.requested)
            << " -> " << storedText(row.stored) << '\n';
    }
    if (defaulted)
        out << "* no Q in the file: the default shelf slope (Q 0.707)\n";
    const std::size_t used = mapping.rows.size();
    // Says what happens to the bands the file does not reach. With 3 rows and 10 bands it prints
    // "Bands 4-10", and nothing when the rows use all of them.
    if (used < mapping.bands.size()) {
        out << "Bands " << used + 1 << '-' << mapping.bands.size()
            << (keepRemaining ? ": kept as they are\n" : ": flat (gain 0)\n");
    }
    if (file.preampDb)
        out << "Preamp " << number(*file.preampDb, 1) << " dB in the file: not applied\n";
    out << "Largest deviation " << number(comparison.maxDeviationDb, 2) << " dB at "
        << number(comparison.maxDeviationHz, 0) << " Hz (20 Hz - 20 kHz)\n";
}

QCoro::Task<int> importEq(DeviceSession &session, QString channel, model::RoomEqFile file,
    EqImportOptions options, std::ostream &out)
{
    model::ParameterTree &tree = session.service().info();
    const ChannelBands bands = channelBands(tree, channel);
    if (bands.fields.empty())
        co_return fail(noChannel(channel));
    if (const QString refused = importRefusal(QStringLiteral("the file"), file); !refused.isEmpty())
        co_return fail(refused);
    // The present values are copied out so that the mapping can be worked out and shown without
    // touching the tree.
    std::vector<model::EqBand> current;
    for (const auto &field : bands.fields)
        current.push_back(field->value);
    const auto mapping
        = model::RoomEqMapper::map(file, current, { .keepRemaining = options.keepRemaining });
    if (!mapping)
        co_return fail(mapping.error());
    const auto comparison = model::RoomEqResponse::compare(file.filters, mapping->bands);
    printMapping(out, file, mapping.value(), comparison, options.keepRemaining);
    // Comes after the table, so the user sees what would be written, and before the dry run, so a
    // dry run with skipped lines also fails unless they are allowed.
    if (!file.issues.empty() && !options.allowSkipped) {
        const bool one = file.issues.size() == 1;
        co_return fail((one ? QStringLiteral("line ") : QStringLiteral("lines "))
            + skippedLines(file)
            + QStringLiteral(" of the file gave no band: nothing was written (--allow-skipped "
                             "imports the rest)"));
    }
    if (options.dryRun) {
        out << "Dry run: nothing was written\n";
        co_return kExitOk;
    }
    // Must come before the loop below, which changes the very tree that is saved here. With a null
    // pointer no backup is made.
    if (options.backup) {
        if (const auto saved = backUpBefore(*options.backup, "eq-import",
                session.service().singTree(), session.service().danceTree());
            !saved)
            co_return fail(saved.error());
    }
    device::RequestEngine &engine = session.engine();
    std::vector<std::string> written;
    for (std::size_t i = 0; i < bands.fields.size(); ++i) {
        // The value goes into the tree first, because the write is built from the tree and a path
        // alone.
        bands.fields[i]->value = mapping->bands[i];
        std::optional<device::FieldWrite> write = device::FieldWrites::at(tree, bands.paths[i]);
        if (!write)
            continue;
        written.push_back(bands.paths[i]);
        // An unanswered write may still have landed: the read-back below decides.
        (void)co_await engine.writeFieldConfirmed(std::move(*write), engine.deviceMode());
    }
    // Verified in one go after all writes were sent. The status rests on what is read back, not on
    // the acknowledgements ignored above.
    const auto check = co_await verifyWrittenFields(session, std::move(written));
    const auto failures = failuresOf(check);
    for (const auto &[path, reason] : failures)
        std::cerr << "mz350ctl eq import: " << path << ": " << reason.toStdString() << '\n';
    co_return failures.empty() ? kExitOk : kExitFailure;
}

device::Result<std::string> exportEq(DeviceSession &session, const QString &channel)
{
    const ChannelBands bands = channelBands(session.service().info(), channel);
    if (bands.fields.empty())
        return device::Result<std::string>::fail(noChannel(channel));
    std::vector<model::EqBand> values;
    // Taken from the tree as the open left it, bypassed bands included; how they are worded is
    // left to the writer.
    for (const auto &field : bands.fields)
        values.push_back(field->value);
    return device::Result<std::string>::ok(
        model::RoomEqWriter::text(values, channel.toStdString()));
}

void addEqSubcommands(SubcommandList &list)
{
    // Both entries carry the name "eq" and this same handler, and runEq() tells import from export
    // by the first word. There are two so that each form has its own usage line and summary.
    const auto eq = [](const GlobalOptions &options, const QStringList &args) {
        return runEq(options, args);
    };
    list.push_back({ QStringLiteral("eq"),
        QStringLiteral("eq import CHANNEL FILE [--dry-run] [--keep] [--allow-skipped]"),
        QStringLiteral("Load a REW or Equalizer APO filter file into a channel's bands (--keep: "
                       "the bands after the file's stay as they are; --allow-skipped: import even "
                       "though some lines gave no band)"),
        eq });
    list.push_back({ QStringLiteral("eq"), QStringLiteral("eq export CHANNEL [FILE]"),
        QStringLiteral("Write a channel's equalizer bands as filter settings text"), eq });
}

} // namespace cli
