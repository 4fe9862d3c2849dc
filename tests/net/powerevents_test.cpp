// Power-state notifications: the table, the log lines and events, and logind over a private
// D-Bus daemon.
#include "host/power/logindsleepwatcher.h"
#include "host/power/powerevents.h"
#include "host/power/powertable.h"
#include "tests/support/logcapture.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace host;

TEST(PowerTable, MapsEachNotificationToItsLogLineAndEvent)
{
    struct Case
    {
        PowerSetting setting;
        quint8 data;
        // An empty optional means that the value calls for neither a log line nor an event.
        std::optional<PowerReaction> expected;
    };
    const auto reaction = [](const char *log, const char *event) {
        return std::optional(
            PowerReaction { QString::fromLatin1(log), QString::fromLatin1(event) });
    };
    const auto off = reaction("Display turned off", "display_off");
    const auto on = reaction("Display turned on", "display_on");
    const auto away = reaction("System entered away mode", "away_mode_on");
    const auto back = reaction("System exited away mode", "away_mode_off");
    const auto saving = reaction("Power saving status changed", "power_saving_changed");
    for (const Case &c : {
             // Display state reacts to 0 and 1 alone. Away mode treats 0 as leaving and the tested
             // nonzero values 1, 2 and 255 as entering. Power saving gives the same reaction
             // whatever the value, since it only tells that something changed.
             Case { PowerSetting::ConsoleDisplayState, 0, off },
             Case { PowerSetting::ConsoleDisplayState, 1, on },
             Case { PowerSetting::ConsoleDisplayState, 2, std::nullopt }, // dimmed
             Case { PowerSetting::ConsoleDisplayState, 255, std::nullopt },
             Case { PowerSetting::SystemAwayMode, 0, back },
             Case { PowerSetting::SystemAwayMode, 1, away },
             Case { PowerSetting::SystemAwayMode, 2, away },
             Case { PowerSetting::SystemAwayMode, 255, away },
             Case { PowerSetting::PowerSavingStatus, 0, saving },
             Case { PowerSetting::PowerSavingStatus, 1, saving },
             Case { PowerSetting::PowerSavingStatus, 200, saving },
         }) {
        // The casts make the failure message print numbers; a quint8 would be streamed as a
        // character.
        EXPECT_EQ(powerReaction(c.setting, c.data), c.expected)
            << "setting " << int(c.setting) << " data " << int(c.data);
    }
}

namespace {

// Collects event names in the order they are raised. The sink keeps a pointer to this object, so
// the journal has to outlive whatever holds the sink; the tests declare it before PowerEvents for
// that reason.
struct Journal
{
    std::vector<std::string> entries;
    EventSink sink()
    {
        return [this](const QString &name) { entries.push_back(name.toStdString()); };
    }
};

} // namespace

TEST(PowerEvents, LogsAnInfoLineThenRaisesTheEventForEveryNotification)
{
    Journal events;
    PowerEvents power(events.sink());
    LogCapture log("app.events");
    power.notify(PowerSetting::ConsoleDisplayState, 0);
    // State 2 has no reaction in the table, so four notifications give three events and three log
    // lines.
    power.notify(PowerSetting::ConsoleDisplayState, 2);
    // No memory of the previous state: a repeated state is reported again.
    power.notify(PowerSetting::ConsoleDisplayState, 0);
    power.notify(PowerSetting::PowerSavingStatus, 3);
    EXPECT_EQ(events.entries,
        (std::vector<std::string> { "display_off", "display_off", "power_saving_changed" }));
    EXPECT_EQ(log.lines(),
        (std::vector<LogCapture::Line> { { QtInfoMsg, "Display turned off" },
            { QtInfoMsg, "Display turned off" }, { QtInfoMsg, "Power saving status changed" } }));
}

// The event must not depend on the log category being enabled: with info lines filtered out the
// log stays empty, yet the event still arrives.
TEST(PowerEvents, EventsAreRaisedWhenTheLogLinesAreSwitchedOff)
{
    Journal events;
    PowerEvents power(events.sink());
    LogCapture log("app.events");
    // Filter rules apply to the whole process, so this one is in force just around the single
    // notification.
    QLoggingCategory::setFilterRules(QStringLiteral("app.events.info=false"));
    power.notify(PowerSetting::SystemAwayMode, 1);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(events.entries, (std::vector<std::string> { "away_mode_on" }));
    EXPECT_TRUE(log.lines().empty());
}

TEST(LogindSleepWatcher, StaysSilentWithoutABus)
{
    const QString name = QStringLiteral("mz350-no-bus");
    {
        // Nothing listens at this path, so the result is a connection object that is not
        // connected. The inner block ends the watcher and this handle before the named connection
        // is dropped.
        const QDBusConnection bus = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/mz350-test-bus"), name);
        int calls = 0;
        LogindSleepWatcher watcher(bus, [&calls](bool) { ++calls; });
        EXPECT_FALSE(watcher.isWatching());
        // Gives a queued callback the chance to run before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0);
    }
    QDBusConnection::disconnectFromBus(name);
}

namespace {

// A D-Bus daemon of the test's own, standing in for the system bus; stopped with the fixture.
class PrivateBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            GTEST_SKIP() << "skipped: dbus-daemon is not installed";
        // With --nofork the daemon stays the direct child of this process, so TearDown() can stop
        // it. --print-address writes the address to standard output, where it is read below, and
        // tmpdir lets the daemon choose a fresh socket name under /tmp.
        m_daemon.start(program,
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address"), QStringLiteral("--address=unix:tmpdir=/tmp") });
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        // Waits in up to 50 steps of 100 ms, about five seconds, until a whole line is there.
        for (int i = 0; i < 50 && !m_daemon.canReadLine(); ++i)
            m_daemon.waitForReadyRead(100);
        address = QString::fromUtf8(m_daemon.readLine().trimmed());
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon printed no address";
    }

    // Also runs when SetUp() skipped or failed, so the daemon may never have started; the state
    // check covers that. A daemon that ignores terminate() for three seconds is killed.
    void TearDown() override
    {
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(3000)) {
                m_daemon.kill();
                m_daemon.waitForFinished(3000);
            }
        }
    }

    // The name is noted before connecting, so TearDown() also drops a connection that failed. Each
    // call in a test needs its own name, because Qt hands back the existing connection for a name
    // already in use.
    QDBusConnection connect(const QString &name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(address, name);
    }

    // The argument is true just before the system sleeps and false after it has woken up.
    static QDBusMessage prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        return signal;
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_connections;
};

} // namespace

// Three separate connections play the watcher, logind and a stranger, so that the bus sees
// different senders for otherwise identical signals.
TEST_F(PrivateBus, SuspendAndResumeFromLogindBecomeAwayModeEvents)
{
    const QDBusConnection watched = connect(QStringLiteral("mz350-watched"));
    const QDBusConnection logind = connect(QStringLiteral("mz350-logind"));
    const QDBusConnection impostor = connect(QStringLiteral("mz350-impostor"));
    ASSERT_TRUE(watched.isConnected() && logind.isConnected() && impostor.isConnected());
    // Owning this name is what makes the connection count as logind; the stranger never asks for
    // it.
    ASSERT_TRUE(logind.interface()->registerService(QStringLiteral("org.freedesktop.login1")));

    Journal events;
    PowerEvents power(events.sink());
    power.watchLogind(watched);
    LogCapture log("app.events");

    // The same signal from a connection that is not logind must not count. The blocking call
    // afterwards makes sure the bus has passed it on before logind's own signals.
    ASSERT_TRUE(impostor.send(prepareForSleep(true)));
    impostor.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"));
    ASSERT_TRUE(logind.send(prepareForSleep(true)));
    ASSERT_TRUE(logind.send(prepareForSleep(false)));

    EXPECT_TRUE(QTest::qWaitFor([&events] { return events.entries.size() >= 2; }, 5000));
    // Two events end the wait above. This extra round lets a surplus one show itself before the
    // exact comparison.
    QCoreApplication::processEvents();
    // Had the stranger's signal counted, away_mode_on would stand here twice.
    EXPECT_EQ(events.entries, (std::vector<std::string> { "away_mode_on", "away_mode_off" }));
    EXPECT_EQ(log.lines(),
        (std::vector<LogCapture::Line> {
            { QtInfoMsg, "System entered away mode" }, { QtInfoMsg, "System exited away mode" } }));
}
