#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/session/qtfileaccess.h"
#include "model/params/treejson.h"
#include "model/presets/presetfile.h"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

namespace cli {

namespace {

std::filesystem::path toPath(const QString &argument)
{
    return device::QtFileAccess::localPath(argument);
}

// The error as the bytes it was made from, so that a file name is written as the system spells it.
int failure(const char *command, const QString &error)
{
    std::cerr << "mz350ctl " << command << ": " << core::localBytesOfText(error) << '\n';
    return kExitFailure;
}

int usage(const char *command, const char *text)
{
    std::cerr << "mz350ctl " << command << ": usage: mz350ctl " << text << '\n';
    return kExitUsage;
}

int runPreset(const GlobalOptions &options, const QStringList &args)
{
    const QString verb = args.value(0);
    if (verb == QLatin1String("save") || verb == QLatin1String("load"))
        return runDeviceSubcommand(options, QStringLiteral("preset-") + verb, args.mid(1));
    if (verb == QLatin1String("show") && args.size() == 2) {
        auto trees = model::openPresetFile(toPath(args[1]));
        if (!trees)
            return failure("preset show", trees.error());
        model::Json out = model::Json::object();
        out["sing"] = model::toJson(trees->sing);
        out["dance"] = model::toJson(trees->dance);
        std::cout << out.dump(2) << '\n';
        return kExitOk;
    }
    if (verb == QLatin1String("new") && args.size() == 2) {
        const auto saved = model::savePresetFile(
            toPath(args[1]), model::createParameterTree(), model::createParameterTree());
        return saved ? kExitOk : failure("preset new", saved.error());
    }
    if (verb == QLatin1String("convert") && args.size() == 3) {
        auto trees = model::openPresetFile(toPath(args[1]));
        if (!trees)
            return failure("preset convert", trees.error());
        const auto saved = model::savePresetFile(toPath(args[2]), trees->sing, trees->dance);
        return saved ? kExitOk : failure("preset convert", saved.error());
    }
    return usage("preset",
        "preset show FILE | preset new FILE | preset convert IN OUT | "
        "preset save FILE | preset load FILE");
}

int runSpeaker(const GlobalOptions &options, const QStringList &args)
{
    const QString verb = args.value(0);
    if (verb == QLatin1String("read"))
        return runDeviceSubcommand(options, QStringLiteral("speaker-read"), args.mid(1));
    if (verb == QLatin1String("show") && args.size() == 2) {
        auto section = model::openSpeakerPresetFile(toPath(args[1]));
        if (!section)
            return failure("speaker show", section.error());
        std::cout << model::toJson(*section).dump(2) << '\n';
        return kExitOk;
    }
    if (verb == QLatin1String("new") && args.size() == 2) {
        const auto saved
            = model::saveSpeakerPresetFile(toPath(args[1]), model::createSpeakerPresetSection());
        return saved ? kExitOk : failure("speaker new", saved.error());
    }
    return usage("speaker", "speaker show FILE | speaker new FILE | speaker read SLOT");
}

} // namespace

// Offline file commands: they read and write preset files without a processor. Each verb is
// listed on its own line of the help; entries of one name share the same dispatcher.
void addPresetSubcommands(SubcommandList &list)
{
    const auto preset = [](const GlobalOptions &options, const QStringList &args) {
        return runPreset(options, args);
    };
    const auto speaker = [](const GlobalOptions &options, const QStringList &args) {
        return runSpeaker(options, args);
    };
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset show FILE"),
        QStringLiteral("Print the sing and dance trees of a preset file (*.sp) as JSON"), preset });
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset new FILE"),
        QStringLiteral("Write a preset file of two default trees"), preset });
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset convert IN OUT"),
        QStringLiteral("Read a preset file and write it again in this program's form"), preset });
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset save FILE"),
        QStringLiteral("Save the processor's sing and dance sets to a preset file"), preset });
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset load FILE"),
        QStringLiteral("Open a preset file and write it to the processor"), preset });
    list.push_back({ QStringLiteral("speaker"), QStringLiteral("speaker read SLOT"),
        QStringLiteral("Print speaker preset SLOT (1-10) read from the processor"), speaker });
    list.push_back({ QStringLiteral("speaker"), QStringLiteral("speaker show FILE"),
        QStringLiteral("Print the section of a speaker preset file (*.se) as JSON"), speaker });
    list.push_back({ QStringLiteral("speaker"), QStringLiteral("speaker new FILE"),
        QStringLiteral("Write a speaker preset file of the default section"), speaker });
}

} // namespace cli
