#include "cli/applysubcommand.h"
#include "cli/devicesession.h"
#include "cli/subcommand.h"
#include "device/session/fieldwrites.h"
#include "model/treejson.h"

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
    return key;
}

int fail(const QString &command, const QString &text)
{
    std::cerr << "mz350ctl " << command.toStdString() << ": " << text.toStdString() << '\n';
    return kExitFailure;
}

int usage(const QString &text)
{
    std::cerr << "mz350ctl: usage: mz350ctl " << text.toStdString() << '\n';
    return kExitUsage;
}

std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> roleOf(const QString &name)
{
    if (name == QLatin1String("keyboard"))
        return 0;
    if (name == QLatin1String("user"))
        return 2;
    return std::nullopt;
}

// The longest leading part of a path that names a field ("music.eq.3" of "music.eq.3.gain").
std::optional<std::string> fieldPathOf(const model::ParameterTree &tree, const std::string &path)
{
    std::string candidate = path;
    while (!candidate.empty()) {
        if (tree.field(candidate))
            return candidate;
        const auto dot = candidate.rfind('.');
        if (dot == std::string::npos)
            break;
        candidate.resize(dot);
    }
    return std::nullopt;
}

void print(const Json &value)
{
    std::cout << value.dump() << '\n';
}

Json treesDump(device::DeviceService &service)
{
    Json names = Json::array();
    for (const QString &name : service.speakerNames())
        names.push_back(name.toStdString());
    return Json { { "currentMode", service.currentMode() }, { "singMode", service.singMode() },
        { "speakerNames", names }, { "sing", model::toJson(service.singTree()) },
        { "dance", model::toJson(service.danceTree()) } };
}

QCoro::Task<int> setValue(DeviceSession &session, QString path, QString text)
{
    const Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        co_return fail(QStringLiteral("set"), QStringLiteral("VALUE is not JSON: ") + text);
    if (!fieldPathOf(session.service().info(), path.toStdString()))
        co_return fail(QStringLiteral("set"), path + QStringLiteral(": no such parameter"));
    // Awaited, and sent once more when unanswered: the command ends once the processor has
    // acknowledged the value, and says so when that stays unknown.
    const Result<void> written = co_await storeAndWrite(session, path.toStdString(), value);
    if (!written)
        co_return fail(QStringLiteral("set"), written.error());
    co_return kExitOk;
}

QCoro::Task<int> runOnDevice(GlobalOptions options, QString name, QStringList args)
{
    DeviceSession session(options);
    if (const auto opened = co_await session.open(); !opened)
        co_return fail(name, opened.error());
    device::DeviceService &service = session.service();

    if (name == QLatin1String("dump")) {
        print(treesDump(service));
        co_return kExitOk;
    }
    if (name == QLatin1String("get")) {
        const model::ParamNode *node = service.info().root().find(args.at(0).toStdString());
        if (!node)
            co_return fail(name, args.at(0) + QStringLiteral(": no such parameter"));
        print(model::toJson(*node));
        co_return kExitOk;
    }
    if (name == QLatin1String("set"))
        co_return co_await setValue(session, args.at(0), args.at(1));
    if (name == QLatin1String("load-mode")) {
        const auto loaded = co_await service.loadMode(number(args.at(0), 0, 21).value());
        co_return loaded ? kExitOk : fail(name, loaded.error());
    }
    if (name == QLatin1String("save-mode")) {
        const bool saved = co_await service.saveMode(number(args.at(0), 0, 21).value());
        co_return saved ? kExitOk
                        : fail(name, messageText(QStringLiteral("msg.writeProfile.fail")));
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
        const auto opened = co_await service.openProfile(args.at(0));
        if (!opened)
            co_return fail(QStringLiteral("preset load"), opened.error());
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
        if (!read.value())
            co_return fail(
                QStringLiteral("speaker read"), QStringLiteral("the processor did not answer"));
        print(model::toJson(*read.value()));
        co_return kExitOk;
    }
    if (name == QLatin1String("verify-password")) {
        const auto message
            = co_await service.verifyWithMessage(roleOf(args.at(0)).value(), args.at(1));
        if (!message)
            co_return fail(name, message.error());
        co_return message.value().isEmpty() ? kExitOk : fail(name, messageText(message.value()));
    }
    if (name == QLatin1String("change-password")) {
        device::PasswordModification form;
        form.type = roleOf(args.at(0)).value() == 0 ? 0 : 1;
        form.oldPassword = args.at(1);
        form.newPassword = args.at(2);
        form.confirmPassword = args.at(2);
        const auto message = co_await service.submitPasswordChange(form);
        if (!message)
            co_return fail(name, message.error());
        if (message.value() != QLatin1String("msg.changePassword.success"))
            co_return fail(name, messageText(message.value()));
        std::cout << messageText(message.value()).toStdString() << '\n';
        co_return kExitOk;
    }
    co_return usage(name);
}

int runDeviceCommand(const GlobalOptions &options, const QString &name, const QStringList &args)
{
    return QCoro::waitFor(runOnDevice(options, name, args));
}

// Checks the words of a device subcommand before any link is opened.
std::optional<QString> usageError(const QString &name, const QStringList &args)
{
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
    if (name == QLatin1String("verify-password"))
        return count == 2 && roleOf(args.at(0))
            ? std::nullopt
            : std::optional(QStringLiteral("verify-password keyboard|user DIGITS"));
    if (name == QLatin1String("change-password"))
        return count == 3 && roleOf(args.at(0))
            ? std::nullopt
            : std::optional(QStringLiteral("change-password keyboard|user OLD NEW"));
    return name;
}

} // namespace

int runDeviceSubcommand(const GlobalOptions &options, const QString &name, const QStringList &args)
{
    if (const auto error = usageError(name, args))
        return usage(*error);
    if (name == QLatin1String("apply"))
        return runApply(options, args.at(0));
    return runDeviceCommand(options, name, args);
}

void addDeviceSubcommands(SubcommandList &list)
{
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
    add("verify-password", "verify-password keyboard|user DIGITS", "Check an installer password");
    add("change-password", "change-password keyboard|user OLD NEW", "Change an installer password");
}

} // namespace cli
