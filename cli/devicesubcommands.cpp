/*
 * Turns the words of a device subcommand into one processor session and an exit status.
 * runDeviceSubcommand() checks the words, sends apply to its own runner, asks for passwords left
 * out, and then starts the session. Inside it runOnDevice() opens the link, backs up what the
 * command is about to replace, and picks the branch by name. That branch takes its arguments
 * without checking them again, so usageError() has to come first. Results go to standard output as
 * JSON or a short message, errors to standard error with the command's name.
 */
#include "cli/applysubcommand.h"
#include "cli/backupfolder.h"
#include "cli/devicesession.h"
#include "cli/errortext.h"
#include "cli/passwordinput.h"
#include "cli/subcommand.h"
#include "device/session/fieldwrites.h"
#include "host/jsontext.h"
#include "model/params/treejson.h"

#include <iostream>

namespace cli {

namespace {

using Json = nlohmann::ordered_json;
using device::Result;

// The English texts of the message keys a subcommand can end with.
QString messageText(const QString &key)
{
    static const std::pair<const char *, const char *> kTexts[] = {
        { "msg.invalid_password", "Invalid password" },
        { "msg.changePassword.do_not_match", "Passwords do not match" },
        { "msg.invalid_password_format", "Invalid password format" },
        { "msg.changePassword.fail", "Failed to change password" },
        { "msg.changePassword.success", "Password changed successfully" },
        { "msg.writeProfile.fail", "Write failed" },
        { "msg.readProfile.fail", "Read failed" },
    };
    for (const auto &[k, text] : kTexts) {
        if (key == QLatin1String(k))
            return QLatin1String(text);
    }
    // A key that is not in the table comes back as it is, so the user still sees something.
    return key;
}

// Prints and returns the failure status in one call, so a caller can end with co_return fail(...).
int fail(const QString &command, const QString &text)
{
    std::cerr << "mz350ctl " << command.toStdString() << ": " << readableError(text).toStdString()
              << '\n';
    return kExitFailure;
}

int usage(const QString &text)
{
    std::cerr << "mz350ctl: usage: mz350ctl " << text.toStdString() << '\n';
    return kExitUsage;
}

// The text as a whole must be a number within low and high, both included. With 0 and 21, "21"
// gives 21, while "22", "5x" and an empty text give nothing.
std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The role numbers verifyPassword() takes, 0 and 2. The password change form counts differently,
// see the change-password branch.
std::optional<int> roleOf(const QString &name)
{
    if (name == QLatin1String("keyboard"))
        return 0;
    if (name == QLatin1String("user"))
        return 2;
    return std::nullopt;
}

void print(const Json &value)
{
    std::cout << host::jsonLine(value) << '\n';
}

// What lies at a path of the tree: a node, or one member of a node's JSON form
// ("music.eq.3.gain"), the same paths `set` takes.
std::optional<Json> valueAt(const model::ParamNode &root, const std::string &path)
{
    // A node at the full path wins. Otherwise the path is split at its last dot: "music.eq.3.gain"
    // becomes the node "music.eq.3" and the member "gain". A path with no dot has no parent to
    // look in and gives nothing.
    if (const model::ParamNode *node = root.find(path))
        return model::toJson(*node);
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const model::ParamNode *parent = root.find(path.substr(0, dot));
    if (!parent)
        return std::nullopt;
    const Json whole = model::toJson(*parent);
    const std::string member = path.substr(dot + 1);
    // at() throws on a missing key, so the member is looked for first. The parent may also be a
    // list or a plain value in JSON, which has no named members.
    if (!whole.is_object() || !whole.contains(member))
        return std::nullopt;
    return whole.at(member);
}

Json treesDump(device::DeviceService &service)
{
    Json names = Json::array();
    for (const QString &name : service.speakerNames())
        names.push_back(name.toStdString());
    // An ordered_json keeps its keys in the order written here, so the printed dump follows this
    // order.
    return Json { { "currentMode", service.currentMode() }, { "singMode", service.singMode() },
        { "speakerNames", names }, { "sing", model::toJson(service.singTree()) },
        { "dance", model::toJson(service.danceTree()) } };
}

// The texts are taken by value: a coroutine outlives the call that starts it, and references to
// the caller's strings could dangle after the first suspension.
QCoro::Task<int> setValue(DeviceSession &session, QString path, QString text)
{
    // VALUE is read as JSON, so a text value needs its own quotes inside the shell's. This and the
    // path are checked before the write, so a bad word changes nothing.
    const auto parsed = host::parseJsonText(text.toStdString());
    if (!parsed)
        co_return fail(QStringLiteral("set"), QStringLiteral("VALUE is ") + parsed.error());
    const Json &value = parsed.value();
    if (!fieldPathOf(session.service().info(), path.toStdString()))
        co_return fail(QStringLiteral("set"), path + QStringLiteral(": no such parameter"));
    // Awaited, and sent once more when unanswered: the command ends once the processor has
    // acknowledged the value, and says so when that stays unknown.
    const Result<void> written = co_await storeAndWrite(session, path.toStdString(), value);
    if (!written)
        co_return fail(QStringLiteral("set"), written.error());
    co_return kExitOk;
}

// Relies on usageError() having accepted name and args: args.at() and the value() calls on
// number() and roleOf() below have no fallback. The parameters are copies because they are used
// after suspensions.
QCoro::Task<int> runOnDevice(
    DeviceSession &session, GlobalOptions options, QString name, QStringList args)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return fail(name, opened.error());
    device::DeviceService &service = session.service();
    // What the processor holds is saved before a command replaces it; the open has just read
    // both families. save-mode replaces mode N's stored sets instead: those are read and saved.
    const bool replaces = name == QLatin1String("load-mode") || name == QLatin1String("copy-mode")
        || name == QLatin1String("preset-load");
    if (replaces) {
        // A backup that fails ends the command here, before anything is replaced.
        if (const auto saved
            = backUpBefore(options, name.toStdString(), service.singTree(), service.danceTree());
            !saved)
            co_return fail(
                name == QLatin1String("preset-load") ? QStringLiteral("preset load") : name,
                saved.error());
    }
    // Reading mode N puts its sets into the service's trees, and those trees are what the backup
    // then saves. With noBackup set the read is skipped as well, so a mode that cannot be read
    // does not stop the command.
    if (name == QLatin1String("save-mode") && !options.noBackup) {
        const int mode = number(args.at(0), 0, 21).value();
        const auto stored = co_await service.loadMode(mode);
        if (!stored)
            co_return fail(name,
                QStringLiteral("no backup: mode %1 could not be read: ").arg(mode)
                    + stored.error());
        // The mode number goes into the backup's label: mode 7 gives "save-mode-7".
        if (const auto saved = backUpBefore(options, "save-mode-" + std::to_string(mode),
                service.singTree(), service.danceTree());
            !saved)
            co_return fail(name, saved.error());
    }

    if (name == QLatin1String("dump")) {
        print(treesDump(service));
        co_return kExitOk;
    }
    if (name == QLatin1String("get")) {
        // The path is looked up in the active tree, which the open has just filled, so nothing
        // more is asked of the processor.
        const auto value = valueAt(service.info().root(), args.at(0).toStdString());
        if (!value)
            co_return fail(name, args.at(0) + QStringLiteral(": no such parameter"));
        print(*value);
        co_return kExitOk;
    }
    if (name == QLatin1String("set"))
        co_return co_await setValue(session, args.at(0), args.at(1));
    if (name == QLatin1String("load-mode")) {
        const auto loaded = co_await service.loadMode(number(args.at(0), 0, 21).value());
        co_return loaded ? kExitOk : fail(name, loaded.error());
    }
    if (name == QLatin1String("save-mode")) {
        // saveMode() tells only yes or no, so the text for a failure is taken from the message
        // table.
        const bool saved = co_await service.saveMode(number(args.at(0), 0, 21).value());
        co_return saved
            ? kExitOk
            : fail(name, messageText(device::messageKey(device::SessionOutcome::WriteFailed)));
    }
    if (name == QLatin1String("copy-mode")) {
        const auto copied = co_await service.copyMode();
        co_return copied ? kExitOk : fail(name, copied.error());
    }
    if (name == QLatin1String("preset-save")) {
        const auto saved = co_await service.saveProfile(args.at(0));
        co_return saved ? kExitOk : fail(QStringLiteral("preset save"), saved.error());
    }
    if (name == QLatin1String("preset-load")) {
        // Loading a preset takes two steps: openProfile() reads the file, and afterProfileOpened()
        // takes its result on to the processor. The second step can fail with an error, or succeed
        // with false when no processor was connected. Both end as a failure here.
        const auto opened = co_await service.openProfile(args.at(0));
        if (!opened) {
            // The file's own faults ("Invalid data", "Not a zip archive") do not say which file.
            const QString text = opened.error().contains(args.at(0))
                ? opened.error()
                : args.at(0) + QStringLiteral(": ") + opened.error();
            co_return fail(QStringLiteral("preset load"), text);
        }
        const auto written = co_await service.afterProfileOpened(opened.value());
        if (!written)
            co_return fail(QStringLiteral("preset load"), written.error());
        co_return written.value() ? kExitOk
                                  : fail(QStringLiteral("preset load"),
                                      QStringLiteral("not connected: nothing was sent"));
    }
    if (name == QLatin1String("speaker-read")) {
        const auto read = co_await service.readSpeakerPreset(number(args.at(0), 1, 10).value());
        if (!read)
            co_return fail(QStringLiteral("speaker read"), read.error());
        // An empty value inside a successful result means the slot was asked for and no answer
        // came, which is kept apart from an error.
        if (!read.value())
            co_return fail(
                QStringLiteral("speaker read"), QStringLiteral("the processor did not answer"));
        print(model::toJson(*read.value()));
        co_return kExitOk;
    }
    if (name == QLatin1String("verify-password")) {
        const auto verified
            = co_await service.verifyPassword(roleOf(args.at(0)).value(), args.at(1));
        if (!verified)
            co_return fail(name, verified.error());
        // Two levels again: an error means the check could not be made, false means it was made
        // and the password was refused.
        co_return verified.value()
            ? kExitOk
            : fail(name, messageText(device::messageKey(device::SessionOutcome::InvalidPassword)));
    }
    if (name == QLatin1String("change-password")) {
        device::PasswordModification form;
        // The form numbers the roles 0 and 1, so keyboard (0) stays 0 and user (2) becomes 1.
        form.type = roleOf(args.at(0)).value() == 0 ? 0 : 1;
        form.oldPassword = args.at(1);
        form.newPassword = args.at(2);
        // A fourth argument exists only when the new password was typed twice at a prompt. With
        // three arguments the new password confirms itself, so the two cannot differ.
        form.confirmPassword = args.value(3, args.at(2));
        const auto changed = co_await service.submitPasswordChange(form);
        if (!changed)
            co_return fail(name, changed.error());
        const QString message = messageText(device::messageKey(changed.value()));
        // Every outcome but PasswordChanged is a failure; its message goes to standard error
        // through fail(), and the success message to standard output.
        if (changed.value() != device::SessionOutcome::PasswordChanged)
            co_return fail(name, message);
        std::cout << message.toStdString() << '\n';
        co_return kExitOk;
    }
    co_return usage(name);
}

int runDeviceCommand(const GlobalOptions &options, const QString &name, const QStringList &args)
{
    // The closure holds copies, and runOnDevice() copies them again into its own coroutine, so
    // nothing there refers back to the closure or to this call.
    const DeviceSession::Work work = [options, name, args](DeviceSession &session) {
        return runOnDevice(session, options, name, args);
    };
    return DeviceSession::run(options, work);
}

// Checks the words of a device subcommand before any link is opened.
std::optional<QString> usageError(const QString &name, const QStringList &args)
{
    // Returns the usage text to print, or nothing when the words are fine. The count is tested
    // before args.at(0) in each condition, since at() must not be called on an empty list. An
    // unknown name falls through to the end and is returned as its own usage text.
    const auto count = args.size();
    if (name == QLatin1String("dump") || name == QLatin1String("copy-mode"))
        return count == 0 ? std::nullopt : std::optional(name);
    if (name == QLatin1String("get"))
        return count == 1 ? std::nullopt : std::optional(QStringLiteral("get PATH"));
    if (name == QLatin1String("apply"))
        return count == 1 ? std::nullopt : std::optional(QStringLiteral("apply FILE|-"));
    if (name == QLatin1String("set"))
        return count == 2 ? std::nullopt : std::optional(QStringLiteral("set PATH VALUE"));
    if (name == QLatin1String("load-mode") || name == QLatin1String("save-mode"))
        return count == 1 && number(args.at(0), 0, 21)
            ? std::nullopt
            : std::optional(name + QStringLiteral(" N (0-21)"));
    if (name == QLatin1String("speaker-read"))
        return count == 1 && number(args.at(0), 1, 10)
            ? std::nullopt
            : std::optional(QStringLiteral("speaker read SLOT (1-10)"));
    if (name == QLatin1String("preset-save") || name == QLatin1String("preset-load"))
        return count == 1 ? std::nullopt : std::optional(QStringLiteral("preset save|load FILE"));
    // The digits may follow on standard input instead.
    if (name == QLatin1String("verify-password"))
        return (count == 1 || count == 2) && roleOf(args.at(0))
            ? std::nullopt
            : std::optional(QStringLiteral("verify-password keyboard|user [DIGITS]"));
    // Two words are refused: an old password without a new one could be neither used nor completed
    // by prompting. One word leaves all passwords to withPasswords().
    if (name == QLatin1String("change-password"))
        return (count == 1 || count == 3) && roleOf(args.at(0))
            ? std::nullopt
            : std::optional(QStringLiteral("change-password keyboard|user [OLD NEW]"));
    return name;
}

// Fills up the arguments that runOnDevice() expects: two for verify-password, three or four for
// change-password. Other commands, and passwords given on the command line, pass through
// unchanged. Nothing is returned when a password could not be read.
std::optional<QStringList> withPasswords(
    const QString &name, QStringList args, PasswordInput &input)
{
    const auto add = [&](const char *prompt) {
        // Appended in the order asked, because runOnDevice() finds the old, new and repeated
        // password by position.
        const auto password = input.read(prompt);
        if (password)
            args.push_back(*password);
        return password.has_value();
    };
    if (name == QLatin1String("verify-password") && args.size() == 1) {
        if (!add("Password: "))
            return std::nullopt;
    } else if (name == QLatin1String("change-password") && args.size() == 1) {
        // The || stops at the first failed read, so the new password is not asked for when the old
        // one is missing.
        if (!add("Old password: ") || !add("New password: "))
            return std::nullopt;
        // Typed unseen, the new password is typed twice; piped, it is given once.
        if (input.prompts() && !add("Repeat the new password: "))
            return std::nullopt;
    }
    return args;
}

} // namespace

int runDeviceSubcommand(const GlobalOptions &options, const QString &name, const QStringList &args)
{
    // The order matters: wrong words end the run before any prompt appears, and passwords are
    // complete before a session is opened, so the processor is not kept waiting while someone
    // types.
    if (const auto error = usageError(name, args))
        return usage(*error);
    // Must come before the session is started below, because runOnDevice() has no branch for
    // apply.
    if (name == QLatin1String("apply"))
        return runApply(options, args.at(0));
    PasswordInput input = PasswordInput::standardInput();
    const auto complete = withPasswords(name, args, input);
    if (!complete)
        return fail(name, QStringLiteral("no password on standard input"));
    return runDeviceCommand(options, name, *complete);
}

void addDeviceSubcommands(SubcommandList &list)
{
    // Each entry's handler keeps its own copy of the command name, since the list and its handlers
    // live on after this function returns. The list itself is captured by reference, for use
    // during this call.
    const auto add = [&list](const char *name, const char *usageText, const char *summary) {
        const QString command = QLatin1String(name);
        list.push_back({ command, QLatin1String(usageText), QLatin1String(summary),
            [command](const GlobalOptions &options, const QStringList &args) {
                return runDeviceSubcommand(options, command, args);
            } });
    };
    add("dump", "dump", "Print the processor's whole parameter set as JSON");
    add("get", "get PATH", "Print one parameter of the active tree (e.g. music.eq.2)");
    add("set", "set PATH VALUE", "Store a parameter (JSON value) and write it to the processor");
    add("apply", "apply FILE|-",
        "Write every parameter of a JSON file (paths to values, or a dump) to the processor");
    add("load-mode", "load-mode N", "Read mode N's sing and dance sets");
    add("save-mode", "save-mode N", "Store the processor's current data as mode N");
    add("copy-mode", "copy-mode", "Copy the active set into the other family's set");
    add("verify-password", "verify-password keyboard|user [DIGITS]",
        "Check an installer password (read from standard input when not given)");
    add("change-password", "change-password keyboard|user [OLD NEW]",
        "Change an installer password (read from standard input when not given)");
}

} // namespace cli
