/*
 * Feeds JSON request lines to the bridge console and checks the exact lines it prints. A helper
 * hands the lines over one at a time, waiting until each is handled, and collects replies and
 * bridge events into a single list in the order they arrive. The tests check that list by
 * position, so a missing or extra line would shift the later indexes.
 */
#include "cli/bridgeconsole.h"
#include "host/bridge/hostcommands.h"
#include "host/ioerror.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace host;

namespace {

std::vector<std::string> runConsole(HostBridge &bridge, const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
    // The event connection ends with this object. It is declared after out and so is destroyed
    // first, which stops the handler from writing to the list once the helper has returned, though
    // the bridge lives on.
    QObject context;
    QObject::connect(&bridge, &HostBridge::hostEvent, &context, [&out](const QString &name) {
        out.push_back(Json { { "event", name.toStdString() } }.dump());
    });
    cli::BridgeConsole console(bridge, [&out](const std::string &line) { out.push_back(line); });
    for (const auto &line : lines)
        QCoro::waitFor(console.handleLine(line));
    return out;
}

} // namespace

TEST(BridgeConsole, OneLinePerReplyAndBadLinesDoNotStopIt)
{
    HostBridge bridge(programCommands({}));
    const auto out = runConsole(bridge,
        {
            R"({"cmd":"device_model"})",
            R"({"cmd":"Device_model"})",
            "",
            "not json",
            R"({"args":{}})",
            R"({"cmd":"app_log","args":{"msg":""}})",
            R"({"cmd":"app_log","args":{"msg":7}})",
            R"({"cmd":"dev_set_title","args":{"title":"MZ350"}})",
        });
    // Eight lines go in and seven come out, because the empty line gets no reply. From there the
    // indexes are one behind: out[2] answers "not json" and out[3] the request without cmd.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0], R"({"ok":"mz350"})");
    EXPECT_EQ(out[1], R"({"error":"command Device_model not found"})");
    EXPECT_EQ(out[2].rfind(R"({"error":)", 0), 0u);
    EXPECT_EQ(out[3].rfind(R"({"error":)", 0), 0u);
    EXPECT_EQ(out[4], R"({"ok":null})");
    EXPECT_NE(out[5].find("app_log"), std::string::npos);
    EXPECT_NE(out[5].find("msg"), std::string::npos);
    EXPECT_EQ(out[6], R"({"ok":null})");
}

TEST(BridgeConsole, EventsArePrintedBeforeTheReplyThatFollowsThem)
{
    // The request below must carry a valid id and timeout, since a bad argument is answered
    // without running the handler and no event would be raised.
    HostBridge bridge([](CommandTable &table, const EventSink &events) {
        table.add(QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout },
            [events](const CommandArgs &) {
                events(QStringLiteral("disconnected"));
                return HostReply::fail(IoError::disconnected().render());
            });
    });
    const auto out = runConsole(bridge, { R"({"cmd":"hid_read","args":{"id":0,"timeout":5}})" });
    EXPECT_EQ(out,
        (std::vector<std::string> {
            R"({"event":"disconnected"})", R"({"error":"Disconnected"})" }));
}

TEST(BridgeConsole, UnreadableOrTooDeepLinesGetOneErrorAndTheConsoleGoesOn)
{
    // A line nested `depth` levels deep in all: the request object, its args, then arrays.
    const auto nested = [](int depth) {
        // The request object and args use two levels, so nested(64) writes 62 arrays. A depth of 2
        // would leave "extra" without a value, and a smaller one would wrap the unsigned count.
        const auto arrays = std::size_t(depth - 2);
        return R"({"cmd":"app_log","args":{"msg":"x","extra":)" + std::string(arrays, '[')
            + std::string(arrays, ']') + "}}";
    };
    HostBridge bridge(programCommands({}));
    const std::vector<std::string> lines {
        "\xff",
        "{\"cmd\":\"app_log\",\"args\":{\"msg\":\"\xc3\x28\"}}",
        nested(64),
        nested(65),
        nested(90000),
        // Brackets inside strings are text, not nesting.
        R"({"cmd":"app_log","args":{"msg":")" + std::string(100, '[') + "\"}}",
        R"({"cmd":"device_model"})",
    };
    const auto out = runConsole(bridge, lines);
    ASSERT_EQ(out.size(), lines.size());
    // Inputs 0 and 1 are broken UTF-8 and 3 and 4 go past the limit; input 2, at exactly 64
    // levels, is still accepted.
    for (const int bad : { 0, 1, 3, 4 }) {
        SCOPED_TRACE(bad);
        const auto reply = Json::parse(out[std::size_t(bad)]);
        ASSERT_TRUE(reply.contains("error"));
    }
    // The byte 0xff comes back as U+FFFD, which keeps the error line itself parseable as JSON.
    EXPECT_EQ(Json::parse(out[0])["error"], "not valid JSON: \xef\xbf\xbd");
    EXPECT_EQ(
        Json::parse(out[3])["error"].get<std::string>().rfind("nested deeper than 64 levels: ", 0),
        0u);
    EXPECT_EQ(out[2], R"({"ok":null})");
    EXPECT_EQ(out[5], R"({"ok":null})");
    EXPECT_EQ(out[6], R"({"ok":"mz350"})");
}
