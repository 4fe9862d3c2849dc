#include "cli/subcommand.h"
#include "host/buildinfo.h"

#include <QCoreApplication>

#include <iostream>

namespace {

cli::SubcommandList allSubcommands()
{
    cli::SubcommandList list;
    cli::addBridgeSubcommands(list);
    cli::addDeviceSubcommands(list);
    cli::addPresetSubcommands(list);
    cli::addFirmwareSubcommands(list);
    return list;
}

void printHelp(const cli::SubcommandList &subcommands)
{
    std::cout << "Usage: mz350ctl [--simulator | --net ADDR:PORT | --discover] COMMAND [ARGS...]\n"
                 "\n"
                 "Headless companion of MZ350 Control: talks to the MZ350 processor, reads and\n"
                 "writes preset files, and exposes the host command bridge.\n"
                 "\n"
                 "Link options (for commands that reach a processor; default is USB):\n"
                 "  --simulator       use the built-in simulated processor\n"
                 "  --net ADDR:PORT   link to a processor over UDP at this endpoint\n"
                 "  --discover        find a processor on the local network\n"
                 "\n"
                 "Commands:\n";
    for (const auto &sub : subcommands) {
        std::cout << "  " << sub.usage.leftJustified(34).toStdString() << ' '
                  << sub.summary.toStdString() << '\n';
    }
    std::cout << "\nOther options:\n"
                 "  -h, --help        show this help and exit\n"
                 "  -V, --version     show the version and exit\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mz350ctl"));
    const cli::SubcommandList subcommands = allSubcommands();

    QStringList words = QCoreApplication::arguments().mid(1);
    cli::GlobalOptions options;
    while (!words.isEmpty() && words.front().startsWith(QLatin1Char('-'))) {
        const QString word = words.takeFirst();
        if (word == QLatin1String("-h") || word == QLatin1String("--help")) {
            printHelp(subcommands);
            return cli::kExitOk;
        }
        if (word == QLatin1String("-V") || word == QLatin1String("--version")) {
            const auto &info = host::buildVersionInfo();
            std::cout << "mz350ctl " << info.version.toStdString() << " ("
                      << info.hash.toStdString() << ")\n";
            return cli::kExitOk;
        }
        if (word == QLatin1String("--simulator")) {
            options.simulator = true;
        } else if (word == QLatin1String("--discover")) {
            options.discover = true;
        } else if (word == QLatin1String("--net")) {
            if (words.isEmpty()) {
                std::cerr << "mz350ctl: --net needs ADDR:PORT\n";
                return cli::kExitUsage;
            }
            options.netEndpoint = words.takeFirst();
        } else {
            std::cerr << "mz350ctl: unknown option " << word.toStdString() << " (try --help)\n";
            return cli::kExitUsage;
        }
    }
    if (int(options.simulator) + int(options.discover) + int(!options.netEndpoint.isEmpty()) > 1) {
        std::cerr << "mz350ctl: choose one of --simulator, --net and --discover\n";
        return cli::kExitUsage;
    }
    if (words.isEmpty()) {
        std::cerr << "mz350ctl: no command given (try --help)\n";
        return cli::kExitUsage;
    }
    const QString name = words.takeFirst();
    for (const auto &sub : subcommands) {
        if (sub.name == name)
            return sub.run(options, words);
    }
    std::cerr << "mz350ctl: unknown command " << name.toStdString() << " (try --help)\n";
    return cli::kExitUsage;
}
