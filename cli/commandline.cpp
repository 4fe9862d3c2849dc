/*
 * Splits the program's words into global options, a command and the command's own arguments.
 * argumentWords turns argv into text, and parse consumes that list from the front, returning at
 * the first error or at a request for help or version.
 */
#include "cli/commandline.h"

#include "device/connection/netendpoint.h"
#include "device/session/qtfileaccess.h"

namespace cli {

core::Result<CommandLine> CommandLine::parse(QStringList words)
{
    CommandLine line;
    // Options end at the first word without a leading dash, so in "--simulator apply -" the final
    // dash stays in args for the command.
    while (!words.isEmpty() && words.front().startsWith(QLatin1Char('-'))) {
        const QString word = words.takeFirst();
        if (word == QLatin1String("-h") || word == QLatin1String("--help")) {
            line.action = Action::Help;
            return line;
        }
        if (word == QLatin1String("-V") || word == QLatin1String("--version")) {
            line.action = Action::Version;
            return line;
        }
        if (word == QLatin1String("--simulator")) {
            line.options.simulator = true;
        } else if (word == QLatin1String("--discover")) {
            line.options.discover = true;
        } else if (word == QLatin1String("--no-backup")) {
            line.options.noBackup = true;
        } else if (word == QLatin1String("--net")) {
            // Tested first because takeFirst needs a list that is not empty. The next word is then
            // taken as the endpoint, whatever it starts with.
            if (words.isEmpty())
                return core::Error { QStringLiteral("--net needs ADDR:PORT") };
            const QString endpoint = words.takeFirst();
            if (!device::NetEndpoint::parse(endpoint)) {
                return core::Error { QStringLiteral(
                                         "--net needs ADDR:PORT with a port from 1 to 65535, not ")
                    + endpoint };
            }
            line.options.netEndpoint = endpoint;
        } else {
            return core::Error { QStringLiteral("unknown option ") + word
                + QStringLiteral(" (try --help)") };
        }
    }
    // Each way of connecting counts as 0 or 1: --simulator given twice still sums to 1, while
    // --simulator with --discover gives 2 and is refused. --no-backup is not counted.
    if (int(line.options.simulator) + int(line.options.discover)
            + int(!line.options.netEndpoint.isEmpty())
        > 1)
        return core::Error { QStringLiteral("choose one of --simulator, --net and --discover") };
    if (words.isEmpty())
        return core::Error { QStringLiteral("no command given (try --help)") };
    line.command = words.takeFirst();
    line.args = std::move(words);
    return line;
}

QStringList argumentWords(int argc, char *argv[])
{
    QStringList words;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; i < argc; ++i)
        words.push_back(device::QtFileAccess::nameOf(QByteArray(argv[i])));
    return words;
}

} // namespace cli
