/*
 * Checks the tool's text handling without a device: which argument lists are accepted, how error
 * text is made readable, and how passwords are read from piped input. The first two tests run
 * tables of input and expected text, with the input as trace so that a failing row names itself.
 * The password test reads one stream in order, since each read takes up where the last one
 * stopped.
 */
#include "cli/commandline.h"
#include "cli/errortext.h"
#include "cli/passwordinput.h"

#include <gtest/gtest.h>
#include <sstream>

using cli::CommandLine;

namespace {

QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *word : list)
        out.push_back(QString::fromUtf8(word));
    return out;
}

} // namespace

TEST(CommandLine, OptionsAreCheckedBeforeAnythingRuns)
{
    // The rows sit on both sides of each port limit: 65535 is accepted, while 0 and 65536 are
    // refused. A trailing --net has no value to quote, so its message stops after ADDR:PORT.
    const struct
    {
        QStringList words;
        const char *error; // null: accepted
        const char *endpoint = "";
    } cases[] = {
        { words({ "--net", "127.0.0.1:5000", "get", "x" }), nullptr, "127.0.0.1:5000" },
        { words({ "--net", "mz350.local:65535", "dump" }), nullptr, "mz350.local:65535" },
        { words({ "--net", "1.2.3.4", "get", "x" }),
            "--net needs ADDR:PORT with a port from 1 to 65535, not 1.2.3.4" },
        { words({ "--net", "1.2.3.4:0", "dump" }),
            "--net needs ADDR:PORT with a port from 1 to 65535, not 1.2.3.4:0" },
        { words({ "--net", "1.2.3.4:65536", "dump" }),
            "--net needs ADDR:PORT with a port from 1 to 65535, not 1.2.3.4:65536" },
        { words({ "--net", ":80", "dump" }),
            "--net needs ADDR:PORT with a port from 1 to 65535, not :80" },
        { words({ "--net", "host:http", "dump" }),
            "--net needs ADDR:PORT with a port from 1 to 65535, not host:http" },
        { words({ "--net" }), "--net needs ADDR:PORT" },
        { words({ "--simulator", "--discover", "dump" }),
            "choose one of --simulator, --net and --discover" },
        { words({ "--frob", "dump" }), "unknown option --frob (try --help)" },
        { words({ "--simulator" }), "no command given (try --help)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        const auto parsed = CommandLine::parse(c.words);
        if (c.error) {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.error(), QString::fromUtf8(c.error));
        } else {
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->options.netEndpoint, QString::fromUtf8(c.endpoint));
        }
    }
    // Option checks end at the command word: --b comes after set and is handed on as an argument,
    // not refused as --frob is above.
    const auto run = CommandLine::parse(words({ "--simulator", "set", "a", "--b" })).value();
    EXPECT_TRUE(run.options.simulator);
    EXPECT_EQ(run.command, QStringLiteral("set"));
    EXPECT_EQ(run.args, words({ "a", "--b" }));
    // -V settles the action, so neither the unknown --frob behind it nor the absent command counts
    // as an error.
    EXPECT_EQ(CommandLine::parse(words({ "--simulator", "-V", "--frob" })).value().action,
        CommandLine::Action::Version);
}

TEST(ErrorText, BridgeRenderingsReadAsMessagesAndTimeOutsAsTimeOuts)
{
    // The t in R"t(...)t" is needed because some texts contain )" themselves, which would end a
    // plain raw string early. Os errors 11 and 110 both become the time-out text, while 111 merely
    // loses its Other("...") wrapper.
    const struct
    {
        const char *bridge;
        const char *shown;
    } cases[] = {
        { R"t(probe failed: Other("Resource temporarily unavailable (os error 11)"))t",
            "probe failed: timed out: the processor did not answer in time" },
        { R"t(Other("Connection timed out (os error 110)"))t",
            "timed out: the processor did not answer in time" },
        { R"t(Other("Connection refused (os error 111)"))t", "Connection refused (os error 111)" },
        { R"t(Other("a \"quoted\" \\ text"))t", R"t(a "quoted" \ text)t" },
        { "Disconnected", "Disconnected" },
        { "Invalid password", "Invalid password" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bridge);
        EXPECT_EQ(cli::readableError(QString::fromUtf8(c.bridge)), QString::fromUtf8(c.shown));
    }
}

TEST(PasswordInput, ReadsOneLinePerPasswordFromAPipe)
{
    std::istringstream piped("1234\r\n567890\n");
    cli::PasswordInput input(piped, -1);
    EXPECT_FALSE(input.prompts());
    EXPECT_EQ(input.read("Old password: "), QStringLiteral("1234"));
    EXPECT_EQ(input.read("New password: "), QStringLiteral("567890"));
    // An exhausted stream gives nullopt, which a caller can tell from an empty line.
    EXPECT_EQ(input.read("Password: "), std::nullopt);
}
