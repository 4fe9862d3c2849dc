/*
 * Runs DeviceConnection against a scripted USB and network host and checks which unit becomes the
 * link, which are let go and which error comes back. The tests set up the host through the
 * Discovery fixture, start an attempt, then compare the connection's state with the host's counts
 * of probes, closes, listings and network writes. Those counts add up over the life of one
 * fixture, so later expectations in a test build on earlier ones. Connection work runs as
 * coroutines on the Qt event loop, so a test must wait on a task or spin the loop before it can
 * see an effect.
 */
#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/io/hiddeviceio.h"
#include "tests/support/fakehidhost.h"
#include "tests/support/logcapture.h"
#include "tests/support/simlink.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace device;
using namespace sessiontest;
using namespace std::chrono_literals;

namespace {

// Takes the bytes up to the terminating null, so the reply carries the text alone.
QByteArray identity(const char *text)
{
    return QByteArray(text);
}

// Discovery over a scripted host: a bridge, an engine that sends no keep-alives, and the
// connection with a short reconnection wait. Destroyed connection first, bridge last.
struct Discovery
{
    // The order of these four members matters: the bridge is built from the host's installer, and
    // the connection takes pointers to the bridge and the engine, so each must come after what it
    // uses.
    FakeHidHost host;
    host::HostBridge bridge { host.installer() };
    RequestEngine engine { EngineTiming { std::chrono::hours(1), std::chrono::hours(1) } };
    DeviceConnection connection { &bridge, &engine, nullptr, ConnectionTiming { 20ms, 50 } };

    // Runs also when an ASSERT leaves a test early. The link is dropped and the engine given up to
    // 2 s to go idle while all members still exist; an engine that stays busy fails the test.
    ~Discovery()
    {
        QCoro::waitFor(connection.disconnect());
        EXPECT_TRUE(QTest::qWaitFor([this] { return engine.isIdle(); }, 2000));
    }

    // Blocks until the attempt ends, with the event loop running. Without `reconnect` a failed
    // attempt returns its error; with it the call returns ok even when nothing was found, and the
    // attempts go on in the background.
    Result<void> connect(const char *type, bool reconnect = false)
    {
        return QCoro::waitFor(connection.connect({ QString::fromLatin1(type), reconnect }));
    }

    // The event goes through the bridge as an ordinary command and the reply is dropped. Its
    // effect on the connection may come later, so callers wait for it themselves.
    void raise(const char *event)
    {
        (void)QCoro::waitFor(bridge.call(
            QStringLiteral("test_raise"), FakeHidHost::eventArgs(QString::fromLatin1(event))));
    }

    // Gives 999 when there is no link or the link is not a USB one. No scripted device uses that
    // id, so a comparison with an expected id then fails instead of crashing.
    quint64 selectedId() const
    {
        const auto *hid = dynamic_cast<const HidDeviceIo *>(connection.getCurrentIo().get());
        return hid ? hid->id() : quint64(999);
    }
};

} // namespace

TEST(DeviceConnection, ConnectionAttemptsOverUsb)
{
    // One scripted listing and its outcome. `probes` and `closes` run parallel to `devices`: entry
    // i is the count expected for device i.
    struct Case
    {
        const char *name;
        // Each row gives the id, vendor id, product id and identity reply (nullopt for a silent
        // unit), then optionally how many answers are lost first and a stale reply that is already
        // waiting.
        std::vector<FakeHidHost::Device> devices;
        QString error; // empty: success
        quint64 selected; // on success
        std::vector<int> probes;
        std::vector<int> closes;
    };
    // The product id 61840 under vendor 4624 (0x1210) is what marks the unit in update mode.
    // Foreign vendors are probed too, as the mouse's count of 1 shows, so it is the answer that
    // decides; "MZ-35" falls one character short and does not match.
    const Case cases[] = {
        { "a unit in firmware-update mode next to a normal one refuses before probing",
            { { 0, 0x1210, 0x0350, identity("MZ-350 V1") }, { 1, 4624, 61840, std::nullopt } },
            QStringLiteral("device in firmware update mode"), 0, { 0, 0 }, { 0, 0 } },
        { "two matching units: the first listed becomes the link, the other is let go",
            { { 4, 0x1210, 0x0350, identity("MZ-350 A") },
                { 5, 0x1210, 0x0350, identity("xMZ-350") } },
            {}, 4, { 1, 1 }, { 0, 1 } },
        { "a match behind a unit of another kind",
            { { 2, 0x046d, 0xc077, identity("MOUSE") }, { 3, 0x1210, 0x0350, identity("MZ-350") } },
            {}, 3, { 1, 1 }, { 1, 0 } },
        { "only foreign or silent units: one pass (a silent unit asked twice), each closed",
            { { 6, 0x046d, 0xc077, identity("MZ-35") }, { 7, 0x1210, 0x0350, std::nullopt } },
            QStringLiteral("no io found"), 0, { 1, 2 }, { 1, 1 } },
        { "a unit whose first answer was lost is asked once more and becomes the link",
            { { 8, 0x1210, 0x0350, identity("MZ-350"), 1 } }, {}, 8, { 2 }, { 0 } },
        { "a reply left over from a closed link does not hide the unit's answer",
            { { 10, 0x1210, 0x0350, identity("MZ-350"), 0, QByteArray(11, '\x07') } }, {}, 10,
            { 1 }, { 0 } },
        { "a unit silent twice is let go", { { 9, 0x1210, 0x0350, identity("MZ-350"), 2 } },
            QStringLiteral("no io found"), 0, { 2 }, { 1 } },
        { "nothing listed", {}, QStringLiteral("no io found"), 0, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that the counts start from zero.
        Discovery d;
        d.host.setDevices(c.devices);
        QSignalSpy established(&d.connection, &DeviceConnection::connectionEstablished);
        const Result<void> result = d.connect("hid");
        if (c.error.isEmpty()) {
            ASSERT_TRUE(result.isOk()) << result.error().toStdString();
            EXPECT_EQ(d.selectedId(), c.selected);
            EXPECT_TRUE(d.connection.connected());
            // The engine must hold the very same transport object as the connection, not just an
            // equal one.
            EXPECT_EQ(d.engine.deviceIo(), d.connection.getCurrentIo());
            EXPECT_EQ(established.count(), 1);
        } else {
            EXPECT_EQ(result.error(), c.error);
            EXPECT_EQ(d.connection.getCurrentIo(), nullptr);
            EXPECT_FALSE(d.engine.hasLink());
            EXPECT_EQ(established.count(), 0);
        }
        // Checked after success and failure alike. In the second case unit 4 keeps its handle (0
        // closes) while unit 5 is closed once; in the first, the refusal comes before any unit is
        // probed, so there is nothing to close.
        for (std::size_t i = 0; i < c.devices.size(); ++i) {
            EXPECT_EQ(d.host.probesOf(c.devices[i].id), c.probes[i]) << "device " << i;
            EXPECT_EQ(d.host.closesOf(c.devices[i].id), c.closes[i]) << "device " << i;
        }
    }
}

// The write count is never reset here: kProbePasses after the silent endpoint, unchanged after the
// host error, and one more once the unit answers on the first pass.
TEST(DeviceConnection, NetworkProbesTenPassesAndPassesTheHostErrorOn)
{
    Discovery d;
    d.host.setNetEndpoint(QStringLiteral("10.213.0.2"));
    EXPECT_EQ(d.connect("net").error(), QStringLiteral("no io found"));
    EXPECT_EQ(d.host.netWrites(), DeviceConnection::kProbePasses);

    // With no endpoint the attempt ends before any write, and the host's own error text comes
    // through in place of "no io found".
    d.host.setNetEndpoint(std::nullopt, QStringLiteral("DeviceNotFound"));
    EXPECT_EQ(d.connect("net").error(), QStringLiteral("DeviceNotFound"));
    EXPECT_EQ(d.host.netWrites(), DeviceConnection::kProbePasses);

    d.host.setNetEndpoint(QStringLiteral("10.213.0.2"));
    d.host.setNetAnswer(identity("MZ-350 NET"));
    ASSERT_TRUE(d.connect("net").isOk());
    EXPECT_EQ(d.host.netWrites(), DeviceConnection::kProbePasses + 1);
    EXPECT_EQ(d.connection.selectedType(), QStringLiteral("net"));

    // An unknown transport type has no candidates.
    EXPECT_EQ(d.connect("bluetooth").error(), QStringLiteral("no io found"));
}

// What the last attempt looked at, as the troubleshooting dialog names it: the USB ids the
// listing offered with the attempt's error, the --net address given, or the network unit the
// host's discovery found; a success leaves no error.
TEST(DeviceConnection, LastAttemptReportsWhatWasListedAndTried)
{
    // Neither unit can become the link: one answers with another identity, the other stays silent.
    // Both must still appear in the report, in listing order, as four-digit lower-case hex
    // vendor:product.
    Discovery d;
    d.host.setDevices(
        { { 2, 0x046d, 0xc077, identity("MOUSE") }, { 7, 0x1210, 0x0350, std::nullopt } });
    EXPECT_FALSE(d.connect("hid").isOk());
    EXPECT_EQ(d.connection.lastAttempt().type, QStringLiteral("hid"));
    EXPECT_EQ(d.connection.lastAttempt().usbIds,
        (QStringList { QStringLiteral("046d:c077"), QStringLiteral("1210:0350") }));
    EXPECT_TRUE(d.connection.lastAttempt().addresses.isEmpty());
    EXPECT_EQ(d.connection.lastAttempt().error, QStringLiteral("no io found"));

    // An endpoint set on the connection itself is tried without the host's discovery having one to
    // offer, and is reported with its port.
    d.connection.setNetEndpoint(NetEndpoint { QStringLiteral("10.213.0.9"), 5000 });
    EXPECT_FALSE(d.connect("net").isOk());
    EXPECT_EQ(d.connection.lastAttempt().type, QStringLiteral("net"));
    // Each attempt replaces the report of the one before, so the ids from the USB attempt must be
    // gone.
    EXPECT_TRUE(d.connection.lastAttempt().usbIds.isEmpty());
    EXPECT_EQ(
        d.connection.lastAttempt().addresses, QStringList { QStringLiteral("10.213.0.9:5000") });

    // Clearing the endpoint hands the choice back to the host's discovery.
    d.connection.setNetEndpoint(std::nullopt);
    d.host.setNetEndpoint(QStringLiteral("10.213.0.2"));
    d.host.setNetAnswer(identity("MZ-350 NET"));
    ASSERT_TRUE(d.connect("net").isOk());
    ASSERT_EQ(d.connection.lastAttempt().addresses.size(), 1);
    // Only the host part is compared; the port is not given by this test.
    EXPECT_TRUE(d.connection.lastAttempt().addresses.front().startsWith(u"10.213.0.2:"));
    EXPECT_TRUE(d.connection.lastAttempt().error.isEmpty());
}

TEST(DeviceConnection, ConnectToProbesOneGivenTransport)
{
    Discovery d;
    d.host.setDevices(
        { { 9, 0x1210, 0x0350, identity("MZ-350") }, { 8, 0x1210, 0x0350, identity("OTHER") } });
    // The transport takes the product id before the vendor id, the reverse of the device rows
    // above.
    auto other = std::make_shared<HidDeviceIo>(&d.bridge, 8, 0x0350, 0x1210);
    EXPECT_EQ(QCoro::waitFor(d.connection.connectTo(other)).error(), QStringLiteral("no io found"));
    // A given transport that answers with the wrong identity is closed just as a listed candidate
    // would be.
    EXPECT_EQ(d.host.closesOf(8), 1);
    auto io = std::make_shared<HidDeviceIo>(&d.bridge, 9, 0x0350, 0x1210);
    ASSERT_TRUE(QCoro::waitFor(d.connection.connectTo(io)).isOk());
    EXPECT_EQ(d.connection.getCurrentIo(), io);
    // Both calls went straight to the transport they were given, without asking the host for a
    // listing.
    EXPECT_EQ(d.host.listings(), 0);
}

TEST(DeviceConnection, ReconnectWaitsAndDisconnectCancelsTheWait)
{
    Discovery d;
    d.host.setDevices({ { 1, 0x1210, 0x0350, identity("MZ-350") } });

    // A disconnect during the wait: the attempt stops before listing anything.
    QCoro::Task<Result<void>> pending = d.connection.connect({ QStringLiteral("hid"), true });
    // The task runs at once up to its first suspension, so the attempt already counts as in
    // progress before the event loop turns.
    EXPECT_TRUE(d.connection.attemptInProgress());
    QCoro::waitFor(d.connection.disconnect());
    // A cancelled wait ends as ok, not as an error. The matching unit was there to be found, so
    // zero listings shows that the attempt really stopped.
    EXPECT_TRUE(QCoro::waitFor(std::move(pending)).isOk());
    EXPECT_FALSE(d.connection.attemptInProgress());
    EXPECT_EQ(d.host.listings(), 0);

    // Failing attempts are repeated in the background until a unit appears.
    d.host.setDevices({});
    // Ok here means only that reconnection is under way; nothing is connected yet.
    ASSERT_TRUE(d.connect("hid", true).isOk());
    EXPECT_FALSE(d.connection.connected());
    d.host.setDevices({ { 1, 0x1210, 0x0350, identity("MZ-350") } });
    EXPECT_TRUE(QTest::qWaitFor([&d] { return d.connection.connected(); }, 3000));
    // At least one listing that came up empty and one that found the unit. How many empty ones
    // come between depends on timing, so there is no upper bound.
    EXPECT_GE(d.host.listings(), 2);
}

TEST(DeviceConnection, DisconnectWhileProbingLeavesNoLink)
{
    Discovery d;
    d.host.setDevices({ { 1, 0x1210, 0x0350, identity("MZ-350") } });
    QSignalSpy established(&d.connection, &DeviceConnection::connectionEstablished);
    // This attempt has no reconnection wait, so the disconnect meets the probing itself. Unlike a
    // cancelled wait, it ends with an error.
    QCoro::Task<Result<void>> pending = d.connection.connect({ QStringLiteral("hid"), false });
    QCoro::waitFor(d.connection.disconnect());
    EXPECT_EQ(QCoro::waitFor(std::move(pending)).error(), QStringLiteral("no io found"));
    EXPECT_FALSE(d.connection.connected());
    EXPECT_FALSE(d.engine.hasLink());
    // The candidate being probed must still be closed, exactly once, or its handle would leak.
    EXPECT_EQ(d.host.closesOf(1), 1);
    EXPECT_EQ(established.count(), 0);
}

TEST(DeviceConnection, LossIsAnnouncedOnceAndOnlyForASelectedLink)
{
    Discovery d;
    d.host.setDevices({ { 1, 0x1210, 0x0350, identity("MZ-350") } });
    QSignalSpy lost(&d.connection, &DeviceConnection::connectionLost);
    QSignalSpy closed(&d.connection, &DeviceConnection::linkClosed);

    d.raise("disconnected");
    // The event needs time to arrive; without this wait the zero count would hold even if a loss
    // were announced.
    QTest::qWait(30);
    EXPECT_EQ(lost.count(), 0);

    ASSERT_TRUE(d.connect("hid").isOk());
    d.raise("disconnected");
    d.raise("disconnected");
    EXPECT_TRUE(QTest::qWaitFor([&lost] { return lost.count() >= 1; }, 2000));
    // Leaves room for a second announcement, so that the count of 1 proves the repeated event was
    // ignored.
    QTest::qWait(50);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(d.connection.getCurrentIo(), nullptr);
    EXPECT_FALSE(d.engine.hasLink());
    EXPECT_EQ(d.host.closesOf(1), 1);

    // disconnect() lets the link go without the loss announcement.
    ASSERT_TRUE(d.connect("hid").isOk());
    QCoro::waitFor(d.connection.disconnect());
    EXPECT_EQ(lost.count(), 1);
    // `linkClosed` follows both ways of ending a link, `connectionLost` only the unexpected one: 2
    // closes against 1 loss.
    EXPECT_EQ(closed.count(), 2);
}

TEST(DeviceConnection, LeavingAwayModeRestoresTheLinkThatWasUp)
{
    Discovery d;
    d.host.setDevices({ { 1, 0x1210, 0x0350, identity("MZ-350") } });
    QSignalSpy established(&d.connection, &DeviceConnection::connectionEstablished);

    // Idle before away mode: leaving it starts nothing.
    d.raise("away_mode_on");
    d.raise("away_mode_off");
    // Five times the 20 ms reconnection wait, long enough for a wrongly started attempt to show up
    // as a listing.
    QTest::qWait(100);
    EXPECT_EQ(d.host.listings(), 0);

    ASSERT_TRUE(d.connect("hid").isOk());
    // A repeated notice (suspend announced twice) still remembers the link.
    d.raise("away_mode_on");
    // By now the link may already be going down; if this notice overwrote what the first one
    // remembered, leaving away mode would restore nothing.
    d.raise("away_mode_on");
    EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.connection.getCurrentIo(); }, 2000));
    EXPECT_FALSE(d.connection.shouldReconnect());
    d.raise("away_mode_off");
    EXPECT_TRUE(QTest::qWaitFor([&d] { return d.connection.connected(); }, 3000));
    // One for the first connect, one for the restored link.
    EXPECT_EQ(established.count(), 2);
    // The first connect did not ask for reconnection, yet it is on after the link is restored.
    EXPECT_TRUE(d.connection.shouldReconnect());
}

TEST(DeviceConnection, ReconnectLogsEachChangeOnceAndTheRecovery)
{
    Discovery d;
    LogCapture log("mz350.device");
    // Waits for `more` further listings, counted from the moment of the call: with 4 listings so
    // far, attemptsAfter(3) returns once there are 7. This makes the failure repeat instead of
    // trusting a fixed delay.
    const auto attemptsAfter = [&d](int more) {
        const int target = d.host.listings() + more;
        return spinUntil([&d, target] { return d.host.listings() >= target; });
    };
    d.host.setDevices({});
    ASSERT_TRUE(d.connect("hid", true).isOk());
    ASSERT_TRUE(attemptsAfter(3));
    // The same loop now fails for another reason, which must give one new line.
    d.host.setDevices({ { 1, 4624, 61840, std::nullopt } });
    ASSERT_TRUE(attemptsAfter(3));
    d.host.setDevices({ { 1, 0x1210, 0x0350, identity("MZ-350") } });
    ASSERT_TRUE(spinUntil([&d] { return d.connection.connected(); }));

    std::vector<std::string> reconnectLines;
    for (const LogCapture::Line &line : log.lines()) {
        // True only for messages that begin with "reconnect"; other lines of the category are left
        // out.
        if (line.message.rfind("reconnect", 0) == 0)
            reconnectLines.push_back(line.message);
    }
    // Six or more failing attempts leave just two failure lines, one per distinct error, followed
    // by the recovery.
    EXPECT_EQ(reconnectLines,
        (std::vector<std::string> { "reconnect failed: no io found",
            "reconnect failed: device in firmware update mode", "reconnected" }));
}
