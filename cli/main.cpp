/*
 * Turns the command line into one action: printing the help or the version, or running the handler
 * of the first table entry whose name equals the command. Parsing comes before the Qt application
 * exists, because its result decides which application class is made. The exit status is the
 * handler's own, the usage status for a bad line or unknown command, or the failure status for a
 * std::exception that escapes.
 */
#include "cli/commandline.h"
#include "cli/errortext.h"
#include "cli/subcommand.h"
#include "host/buildinfo.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <iostream>
#include <memory>

namespace {

// The order of these calls is the order of the help's lines and of the lookup in run().
cli::SubcommandList allSubcommands()
{
    cli::SubcommandList list;
    cli::addBridgeSubcommands(list);
    cli::addDeviceSubcommands(list);
    cli::addPresetSubcommands(list);
    cli::addEqSubcommands(list);
    cli::addDiffSubcommands(list);
    cli::addBackupSubcommands(list);
    cli::addFleetSubcommands(list);
    cli::addFirmwareSubcommands(list);
#ifdef MZ350_HAVE_REPORT
    cli::addReportSubcommand(list);
#endif
    return list;
}

void printHelp(const cli::SubcommandList &subcommands)
{
    std::cout
        << "Usage: mz350ctl [--simulator | --net ADDR:PORT | --discover] [--no-backup] COMMAND "
           "[ARGS...]\n"
           "\n"
           "Headless companion of MZ350 Control: talks to the MZ350 processor, reads and\n"
           "writes preset files, and exposes the host command bridge.\n"
           "\n"
           "Link options (for commands that reach a processor; default is USB):\n"
           "  --simulator       use the built-in simulated processor\n"
           "  --net ADDR:PORT   link to a processor over UDP at this endpoint\n"
           "  --discover        find a processor on the local network\n"
           "  --no-backup       save no backup before a command replaces the processor's\n"
           "                    data (preset load, apply, restore, eq import, load-mode,\n"
           "                    save-mode, copy-mode)\n"
           "\n"
           "Commands:\n";
    // A name registered several times, such as preset, shows one line for each of its forms.
    // leftJustified pads to 34 characters but does not cut, so a longer usage pushes its summary
    // to the right.
    for (const auto &sub : subcommands) {
        std::cout << "  " << sub.usage.leftJustified(34).toStdString() << ' '
                  << sub.summary.toStdString() << '\n';
    }
    std::cout << "\nOther options:\n"
                 "  -h, --help        show this help and exit\n"
                 "  -V, --version     show the version and exit\n";
}

int run(int argc, char *argv[])
{
    // The words are taken first because Qt's application constructors may remove options they
    // recognise from argc and argv.
    const auto parsed = cli::CommandLine::parse(cli::argumentWords(argc, argv));
    // A report draws its pages with Qt's fonts, which need a GUI application: on the offscreen
    // platform unless one is asked for, so that no display is needed.
    std::unique_ptr<QCoreApplication> application;
    if (parsed && parsed.value().command == QLatin1String("report")) {
        // This must precede the QGuiApplication, whose constructor loads the platform plugin; a
        // non-empty value already in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("mz350ctl"));
    cli::installMessageHandler();
    const cli::SubcommandList subcommands = allSubcommands();

    if (!parsed) {
        std::cerr << "mz350ctl: " << parsed.error().toStdString() << '\n';
        return cli::kExitUsage;
    }
    const auto &line = parsed.value();
    if (line.action == cli::CommandLine::Action::Help) {
        printHelp(subcommands);
        return cli::kExitOk;
    }
    if (line.action == cli::CommandLine::Action::Version) {
        const auto &info = host::buildVersionInfo();
        std::cout << "mz350ctl " << info.version.toStdString() << " (" << info.hash.toStdString()
                  << ")\n";
        return cli::kExitOk;
    }
    // The first match is enough when entries of one name share a dispatcher: "preset load a.sp"
    // runs the function of the first preset entry, which then finds the verb "load" in args.
    for (const auto &sub : subcommands) {
        if (sub.name == line.command)
            return sub.run(line.options, line.args);
    }
    std::cerr << "mz350ctl: unknown command " << line.command.toStdString() << " (try --help)\n";
    return cli::kExitUsage;
}

} // namespace

// An exception that reaches here (memory exhausted, a library's own) ends the tool with its
// text and the failure status instead of an abort.
int main(int argc, char *argv[])
{
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "mz350ctl: " << error.what() << '\n';
        return cli::kExitFailure;
    }
}
