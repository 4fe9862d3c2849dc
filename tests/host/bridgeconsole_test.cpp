#include "cli/bridgeconsole.h"
#include "host/hostcommands.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace host;

namespace {

std::vector<std::string> runConsole(HostBridge &bridge, const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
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
    HostBridge bridge([](CommandTable &table, const EventSink &events) {
        table.add(QStringLiteral("hid_read"), { ArgKind::Id, ArgKind::Timeout },
            [events](const CommandArgs &) {
                events(QStringLiteral("disconnected"));
                return HostReply::fail(IoError::disconnected());
            });
    });
    const auto out = runConsole(bridge, { R"({"cmd":"hid_read","args":{"id":0,"timeout":5}})" });
    EXPECT_EQ(out,
        (std::vector<std::string> {
            R"({"event":"disconnected"})", R"({"error":"Disconnected"})" }));
}
