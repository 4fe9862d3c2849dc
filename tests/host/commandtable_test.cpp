/*
 * Checks how a command table finds a command by name, reads its arguments from JSON and returns a
 * reply. Most tests share a table whose handlers send back the values they were given, so the
 * reply shows what the handler received. The argument kinds listed with a command decide which
 * keys are read and in what order. A handler runs once they have all been read; a bad one gives an
 * error reply that names it.
 */
#include "host/bridge/commandtable.h"
#include "host/bridge/shellcommands.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

// A table with one command per argument kind, each echoing what it read.
CommandTable echoTable()
{
    CommandTable table;
    table.add(
        QStringLiteral("hid_write"), { ArgKind::Data, ArgKind::Id }, [](const CommandArgs &a) {
            // Each inner pair starts with a string, so this builds a JSON object. The two handlers
            // below pass plain values and get an array instead, even where the first value is a
            // string, as with addr.
            return HostReply::ok(Json { { "id", a.id }, { "data", bytesToJson(a.data) } });
        });
    table.add(
        QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout }, [](const CommandArgs &a) {
            return HostReply::ok(Json { a.id, a.timeout });
        });
    table.add(
        QStringLiteral("net_new"), { ArgKind::Addr, ArgKind::Port }, [](const CommandArgs &a) {
            return HostReply::ok(Json { a.addr.toStdString(), a.port });
        });
    // Adds the commands that the tests use but this function does not define: device_model,
    // app_log, build_version_info and dev_set_title.
    addShellCommands(table, {});
    return table;
}

} // namespace

TEST(CommandTable, UnknownNamesAreReportedAsSent)
{
    const CommandTable table = echoTable();
    // Lookup is exact: a different case, a trailing space and an empty name all miss. The error
    // repeats the name untouched, so the empty one gives "command  not found" with two spaces.
    for (const char *name : { "Device_model", "DEVICE_MODEL", "device_model ", "nope", "" }) {
        const HostReply reply = table.dispatch(QString::fromLatin1(name), Json::object());
        EXPECT_FALSE(reply.isOk()) << name;
        EXPECT_EQ(reply.error(),
            QLatin1String("command ") + QLatin1String(name) + QLatin1String(" not found"));
    }
}

TEST(CommandTable, ShellCommandsAnswer)
{
    const CommandTable table = echoTable();
    EXPECT_EQ(table.dispatch(QStringLiteral("device_model"), {}).value(), Json("mz350"));
    // Extra keys are ignored; an empty message is fine.
    const HostReply log
        = table.dispatch(QStringLiteral("app_log"), Json { { "msg", "" }, { "x", 1 } });
    ASSERT_TRUE(log.isOk());
    EXPECT_TRUE(log.value().is_null());

    const HostReply info = table.dispatch(QStringLiteral("build_version_info"), {});
    ASSERT_TRUE(info.isOk());
    std::vector<std::string> keys;
    for (const auto &item : info.value().items())
        keys.push_back(item.key());
    // This is the order in which the keys come out, not alphabetical order, so a change of Json
    // type that sorts keys would fail here.
    EXPECT_EQ(keys,
        (std::vector<std::string> { "hash", "timestamp", "version", "enabled_features", "prod" }));
    EXPECT_EQ(info.value()["version"], "0.0.1");
    EXPECT_TRUE(info.value()["enabled_features"].is_string());
    // The list is sent as text inside a string, not as a JSON array. The missing closing bracket
    // is deliberate: only the start is compared, so further features may follow "default".
    EXPECT_EQ(info.value()["enabled_features"].get<std::string>().rfind(
                  R"(["debug", "mz350", "custom-protocol", "default")", 0),
        0u);
    // Only the lengths of the timestamp and the hash are checked, which leaves their contents free
    // to differ between builds.
    EXPECT_EQ(info.value()["timestamp"].get<std::string>().size(), 13u);
    EXPECT_EQ(info.value()["hash"].get<std::string>().size(), 7u);
    EXPECT_EQ(info.value()["prod"], true);
    // Asking twice must give equal replies, timestamp included, so the values may not be worked
    // out afresh on each call.
    EXPECT_EQ(table.dispatch(QStringLiteral("build_version_info"), {}), info);
}

TEST(CommandTable, ArgumentsAreReadWithExactTypes)
{
    const CommandTable table = echoTable();
    // These are the largest unsigned 64-bit and the smallest signed 32-bit value. Reading id
    // through a double would round it up to 18446744073709551616, and a signed 64-bit type could
    // not hold it.
    EXPECT_EQ(table
                  .dispatch(QStringLiteral("hid_read"),
                      Json::parse(R"({"id": 18446744073709551615, "timeout": -2147483648})"))
                  .value(),
        Json::parse("[18446744073709551615, -2147483648]"));
    EXPECT_EQ(
        table
            .dispatch(QStringLiteral("hid_write"), Json::parse(R"({"id": 0, "data": [0, 255, 7]})"))
            .value(),
        Json::parse(R"({"id": 0, "data": [0, 255, 7]})"));
    // Arguments built in code hold non-negative numbers as signed integers.
    EXPECT_EQ(
        table.dispatch(QStringLiteral("hid_read"), Json { { "id", 3 }, { "timeout", 50 } }).value(),
        Json::parse("[3, 50]"));
    EXPECT_EQ(
        table.dispatch(QStringLiteral("net_new"), Json::parse(R"({"addr": "h", "port": 65535})"))
            .value(),
        Json::parse(R"(["h", 65535])"));
}

struct ArgErrorCase
{
    const char *command;
    // JSON text, parsed when the test runs; it need not be an object, as the last case shows.
    const char *args;
    const char *key; // the argument the error must name
};

// GoogleTest finds this function through the type's namespace and uses it to print a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const ArgErrorCase &c, std::ostream *os)
{
    *os << c.command << ' ' << c.args;
}

class CommandTableArgErrors : public ::testing::TestWithParam<ArgErrorCase>
{
};

TEST_P(CommandTableArgErrors, NameTheCommandAndTheFirstBadArgument)
{
    const ArgErrorCase c = GetParam();
    const HostReply reply
        = echoTable().dispatch(QString::fromLatin1(c.command), Json::parse(c.args));
    ASSERT_FALSE(reply.isOk()) << c.args;
    // Only the start of the message is fixed; the reason that follows may be worded freely.
    const QString expectedStart = QLatin1String("invalid args `") + QLatin1String(c.key)
        + QLatin1String("` for command `") + QLatin1String(c.command) + QLatin1String("`");
    EXPECT_TRUE(reply.error().startsWith(expectedStart)) << reply.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CommandTableArgErrors,
    ::testing::Values(ArgErrorCase { "hid_read", R"({"id": 0, "timeout": "50"})", "timeout" },
        ArgErrorCase { "hid_read", R"({"id": 0})", "timeout" },
        ArgErrorCase { "hid_read", R"({"id": 0, "timeout": 2147483648})", "timeout" },
        ArgErrorCase { "hid_read", R"({"id": 0, "timeout": 5.5})", "timeout" },
        // id is read before timeout: both bad names id.
        ArgErrorCase { "hid_read", R"({"id": -1, "timeout": "x"})", "id" },
        ArgErrorCase { "hid_read", R"({"id": 1.0, "timeout": 1})", "id" },
        ArgErrorCase { "hid_read", R"({"id": "1", "timeout": 1})", "id" },
        ArgErrorCase { "hid_write", R"({"id": 0, "data": [256]})", "data" },
        ArgErrorCase { "hid_write", R"({"id": 0, "data": [-1]})", "data" },
        ArgErrorCase { "hid_write", R"({"id": 0, "data": "abc"})", "data" },
        ArgErrorCase { "hid_write", R"({"id": 0, "data": [1, null]})", "data" },
        ArgErrorCase { "hid_write", R"({"data": [1]})", "id" },
        ArgErrorCase { "net_new", R"({"addr": 1, "port": 1})", "addr" },
        ArgErrorCase { "net_new", R"({"addr": "a", "port": 65536})", "port" },
        ArgErrorCase { "net_new", R"({"addr": "a", "port": -1})", "port" },
        ArgErrorCase { "dev_set_title", R"({"title": null})", "title" },
        ArgErrorCase { "app_log", R"({"msg": 7})", "msg" },
        ArgErrorCase { "app_log", R"([])", "msg" }));

TEST(CommandTable, ArgumentErrorDoesNotRunTheCommand)
{
    CommandTable table;
    int runs = 0;
    table.add(QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout },
        [&runs](const CommandArgs &) {
            ++runs;
            return HostReply::ok(nullptr);
        });
    // id is valid and only the later timeout is bad, so a table that called the handler before
    // reading every argument would be caught by the counter.
    EXPECT_FALSE(
        table.dispatch(QStringLiteral("hid_read"), Json::parse(R"({"id": 0, "timeout": "50"})"))
            .isOk());
    EXPECT_EQ(runs, 0);
}
