/*
 * Carries out the preset and speaker commands and registers one help entry for each verb.
 * runPreset and runSpeaker pick the verb from the first word, pass the verbs that need a processor
 * to runDeviceSubcommand and do the others on files. The set and apply verbs meet in
 * editPresetFile: the document is split by family and checked, its edits go into the trees read
 * from the file, and saving is the last step.
 */
#include "cli/applysubcommand.h"
#include "cli/subcommand.h"
#include "core/localtext.h"
#include "device/session/qtfileaccess.h"
#include "host/jsontext.h"
#include "model/params/treejson.h"
#include "model/presets/filestore.h"
#include "model/presets/presetfile.h"
#include "model/presets/presetrewrite.h"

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

// Checked edits by family, with paths relative to that family's tree: "sing.music.eq.2.gain" is
// held in sing as "music.eq.2.gain".
struct FamilyEdits
{
    std::vector<ApplyEdit> sing;
    std::vector<ApplyEdit> dance;
};

// The position here is also the index into parts in fileEditsOf, where 0 selects the sing list, so
// the order matters.
constexpr std::string_view kFamilies[] = { "sing", "dance" };

// The edits of a document for a preset file, checked as `apply` checks them: "sing" and "dance"
// members, each a document as `apply` takes (the form `preset show` prints), or paths that
// begin with the family ("sing.music.eq.2.gain"). The problems name the paths with the family.
core::Result<FamilyEdits> fileEditsOf(const ApplyJson &document)
{
    using Edits = core::Result<FamilyEdits>;
    if (!document.is_object())
        return Edits::fail(QStringLiteral("the document is not a JSON object"));
    // One object per family, filled from both forms, which a document may mix. When two members
    // end up with the same key, the one visited later wins: {"sing": {"a.b": 1}, "sing.a.b": 2}
    // leaves 2 under "a.b".
    ApplyJson parts[] = { ApplyJson::object(), ApplyJson::object() };
    QStringList problems;
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string &key = it.key();
        bool known = false;
        for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
            const std::string family(kFamilies[i]);
            // A bare family name counts only with an object as its value; "sing": 3 matches
            // neither branch and is reported as no such parameter.
            if (key == family && it->is_object()) {
                for (auto member = it->begin(); member != it->end(); ++member)
                    parts[i][member.key()] = *member;
                known = true;
            } else if (key.size() > family.size() + 1 && key.starts_with(family + '.')) {
                // At least one character follows the dot here: "sing." has 5 characters, not more
                // than 4 + 1, and stays unknown. For "sing.music.eq.2.gain", substr(5) leaves the
                // key "music.eq.2.gain".
                parts[i][key.substr(family.size() + 1)] = *it;
                known = true;
            }
        }
        // Collecting goes on after a problem, so one run reports the unknown keys together with
        // what checkEdits finds in both families.
        if (!known)
            problems << QString::fromStdString(key) + QStringLiteral(": no such parameter");
    }
    FamilyEdits edits;
    for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
        // checkEdits sees paths without the family, so the family is put back in front of each of
        // its problems.
        CheckedEdits checked = checkEdits(parts[i]);
        for (const QString &problem : std::as_const(checked.problems))
            problems << QString::fromUtf8(kFamilies[i].data(), qsizetype(kFamilies[i].size()))
                    + QLatin1Char('.') + problem;
        (i == 0 ? edits.sing : edits.dance) = std::move(checked.edits);
    }
    if (!problems.isEmpty())
        return Edits::fail(problems.join(QLatin1Char('\n')));
    // A document that yields no edit is an error, so editPresetFile does not rewrite a file with
    // nothing to store.
    if (edits.sing.empty() && edits.dance.empty())
        return Edits::fail(QStringLiteral("the document names no parameter"));
    return Edits::ok(std::move(edits));
}

// Stores the checked edits in the file's trees and saves it in its own form; nothing is written
// when anything fails.
int editPresetFile(const char *command, const QString &file, const ApplyJson &document)
{
    // The document is checked before the file is opened, so its problems are reported first even
    // when the file cannot be read.
    const auto edits = fileEditsOf(document);
    if (!edits)
        return failure(command, edits.error());
    const std::filesystem::path path = toPath(file);
    // The file's bytes are kept beside the parsed trees, because the save takes both. They are
    // moved away there, so the parsing has to come first.
    auto bytes = model::readWholeFile(path, model::kMaxPresetFile);
    if (!bytes)
        return failure(command, bytes.error());
    auto trees = model::readPresetFile(*bytes);
    if (!trees)
        return failure(command, trees.error());
    // The elements of an initializer list are const, so the pairs hold pointers: through them the
    // loop changes the very trees that are saved below.
    for (const auto &[tree, list] : { std::pair { &trees->sing, &edits.value().sing },
             std::pair { &trees->dance, &edits.value().dance } }) {
        for (const ApplyEdit &edit : *list) {
            // If a later edit is refused, the earlier ones exist only in memory, because this
            // return comes before the save.
            if (const auto set = model::setFromJson(tree->root(), edit.path, edit.value); !set)
                return failure(command, QString::fromStdString(edit.path + ": ") + set.error());
        }
    }
    const auto saved
        = model::saveRewrittenPresetFile(path, std::move(*bytes), trees->sing, trees->dance);
    return saved ? kExitOk : failure(command, saved.error());
}

int runPreset(const GlobalOptions &options, const QStringList &args)
{
    // value(0) gives an empty string when no word follows the command; that matches no verb and
    // ends in the usage text.
    const QString verb = args.value(0);
    // The two device verbs go on under a joined name: "preset save a.sp" becomes "preset-save"
    // with the single argument a.sp. Their number of arguments is not checked here.
    if (verb == QLatin1String("save") || verb == QLatin1String("load"))
        return runDeviceSubcommand(options, QStringLiteral("preset-") + verb, args.mid(1));
    // The size includes the verb, so 2 means one file. A file verb with the wrong number of words
    // matches no branch and falls through to the usage text.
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
    // The input is read completely before OUT is written, so an unreadable input leaves OUT alone.
    // The save gets only the trees, whereas set and apply also hand over the original bytes.
    if (verb == QLatin1String("convert") && args.size() == 3) {
        auto trees = model::openPresetFile(toPath(args[1]));
        if (!trees)
            return failure("preset convert", trees.error());
        const auto saved = model::savePresetFile(toPath(args[2]), trees->sing, trees->dance);
        return saved ? kExitOk : failure("preset convert", saved.error());
    }
    if (verb == QLatin1String("set") && args.size() == 4) {
        // VALUE is read as JSON, so a string must still have its double quotes after the shell has
        // handled the line.
        const auto value = host::parseJsonText(args[3].toStdString());
        if (!value)
            return failure("preset set", QStringLiteral("VALUE is ") + value.error());
        // A document of one member, such as {"sing.music.eq.2.gain": 3}, sends set through the
        // same checks as apply. The path stays one plain key here; fileEditsOf takes the family
        // off.
        ApplyJson document = ApplyJson::object();
        document[args[2].toStdString()] = value.value();
        return editPresetFile("preset set", args[1], document);
    }
    if (verb == QLatin1String("apply") && args.size() == 3) {
        const auto document = readApplyDocument(args[2]);
        if (!document)
            return failure("preset apply", document.error());
        return editPresetFile("preset apply", args[1], document.value());
    }
    return usage("preset",
        "preset show FILE | preset new FILE | preset convert IN OUT | "
        "preset set FILE PATH VALUE | preset apply FILE DOC.json | "
        "preset save FILE | preset load FILE");
}

// Works like runPreset, except that only read goes to a processor; the slot is passed on as text,
// without a check here.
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
    // Each entry gets a copy of the same function, so whichever entry the lookup finds can serve
    // all verbs of its name. The entries differ only in their help texts: a new verb needs a
    // branch in runPreset or runSpeaker as well as an entry here.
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
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset set FILE PATH VALUE"),
        QStringLiteral(
            "Store a value (JSON) at a path of a preset file (\"sing.music.eq.2.gain\"), "
            "checked as set checks it; untouched blocks stay as they were"),
        preset });
    list.push_back({ QStringLiteral("preset"), QStringLiteral("preset apply FILE DOC.json"),
        QStringLiteral("Store the values of a document ({\"sing\": {...}, \"dance\": {...}}) in a "
                       "preset file, checked as apply checks them"),
        preset });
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
