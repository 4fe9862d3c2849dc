// The count of fields not stored to a mode, and what the program says it is linked to.

#include "device/connection/linkidentity.h"
#include "device/engine/linkhealth.h"
#include "device/io/hiddeviceio.h"
#include "device/io/netdeviceio.h"
#include "device/session/sessiontrees.h"
#include "device/session/unsavedchanges.h"
#include "tests/support/simlink.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

void setGain(device::SessionTrees &trees, model::ParameterTree &tree, const char *band, int gain)
{
    tree.fieldAs<model::EqField>(band)->value.gain = gain;
    trees.writeField(band);
}

} // namespace

// Every field counts once, whichever family holds it: a band of the sing tree, the same band of
// the dance tree (its own field), a shared field (one object in both trees) once, a level's
// members one by one. An edit taken back by hand counts no more; markStored starts again.
TEST(UnsavedChanges, CountsEachDifferingFieldOnceAndFallsToZeroWhenStored)
{
    device::SessionTrees trees(nullptr);
    device::UnsavedChanges unsaved(trees);
    int announced = 0;
    QObject::connect(&unsaved, &device::UnsavedChanges::changed, [&announced] { ++announced; });
    EXPECT_EQ(unsaved.count(), 0);

    setGain(trees, trees.singTree(), "music.eq.3", 30);
    EXPECT_EQ(unsaved.count(), 1);
    EXPECT_GT(announced, 0);
    setGain(trees, trees.singTree(), "music.eq.3", 45); // the same field again
    EXPECT_EQ(unsaved.count(), 1);
    setGain(trees, trees.danceTree(), "music.eq.3", -20); // the dance tree's own band
    EXPECT_EQ(unsaved.count(), 2);
    setGain(trees, trees.singTree(), "mic1.eq.0", 10); // shared by both trees
    EXPECT_EQ(unsaved.count(), 3);
    trees.setFieldValue("system.autoLock", 1); // a shared plain field
    EXPECT_EQ(unsaved.count(), 4);
    auto level = trees.singTree().fieldAs<model::LevelField>("lr.mscVol");
    level->num += 3;
    level->phase = 1 - level->phase;
    trees.writeField("lr.mscVol");
    EXPECT_EQ(unsaved.count(), 6); // number and phase
    setGain(trees, trees.singTree(), "music.eq.3", 0); // back as stored
    EXPECT_EQ(unsaved.count(), 5);

    announced = 0;
    unsaved.markStored();
    EXPECT_EQ(unsaved.count(), 0);
    EXPECT_EQ(announced, 1);
    setGain(trees, trees.singTree(), "music.eq.3", 30);
    EXPECT_EQ(unsaved.count(), 1);
}

// Against the simulated processor: the synchronisation, Write (SaveMode) and a Read reset the
// count; a live edit raises it.
TEST(UnsavedChanges, SynchronisationWriteAndReadAreStores)
{
    SimLink link;
    device::UnsavedChanges &unsaved = link.service.unsavedChanges();
    link.service.setFieldValue("system.autoLock", 1);
    ASSERT_EQ(unsaved.count(), 1);
    ASSERT_TRUE(link.connectAndSync());
    EXPECT_EQ(unsaved.count(), 0);

    const auto edit = [&link](int gain) {
        link.service.info().fieldAs<model::EqField>("lr.eq.2")->value.gain = gain;
        link.service.writeField("lr.eq.2");
    };
    edit(-35);
    EXPECT_EQ(unsaved.count(), 1);
    ASSERT_TRUE(link.settle());
    const int running = link.service.modes().runningMode();
    ASSERT_TRUE(QCoro::waitFor(link.service.saveMode(running)));
    EXPECT_EQ(unsaved.count(), 0);

    edit(25);
    EXPECT_EQ(unsaved.count(), 1);
    ASSERT_TRUE(link.settle());
    ASSERT_EQ(QCoro::waitFor(link.service.modes().handleReadMode(running)),
        device::SessionOutcome::ReadSucceeded);
    EXPECT_EQ(unsaved.count(), 0);
}

// What the link is: the simulator is known by its own Identify answer, whichever transport
// carries it; a unit by its transport. The checksum byte that ends the probe's payload is no
// part of the answer.
TEST(LinkIdentity, TellsTheSimulatorByItsAnswerAndTheUnitByItsTransport)
{
    const device::HidDeviceIo usb(nullptr, 0, 0x5750, 0x0483);
    const device::NetDeviceIo net(nullptr, nullptr, QStringLiteral("10.213.0.2"), 45000);
    using Kind = device::LinkIdentity::Kind;
    struct Case
    {
        const device::DeviceIo *io;
        const char *answer;
        Kind kind;
        const char *backupUnit;
    };
    const Case cases[] = {
        { &usb, "MZ-350 SIM 1.0", Kind::BuiltInSimulator, "simulator" },
        { &net, "MZ-350 SIM 1.0", Kind::SimulatorTool, "simulator" },
        { &usb, "MZ-350 V2.1", Kind::Usb, "MZ-350 V2.1" },
        { &net, "MZ-350 V2.1", Kind::Network, "10.213.0.2:45000" },
        { &usb, "MZ-350 SIMPLE", Kind::Usb, "MZ-350 SIMPLE" },
        { nullptr, "MZ-350 SIM 1.0", Kind::None, "" },
    };
    for (const Case &c : cases) {
        const device::LinkIdentity identity
            = device::LinkIdentity::of(c.io, QByteArray(c.answer) + char(0x5a));
        EXPECT_EQ(identity.kind, c.kind) << c.answer;
        EXPECT_EQ(identity.backupUnit(), QString::fromLatin1(c.backupUnit)) << c.answer;
        if (c.io) {
            EXPECT_EQ(identity.answer, QString::fromLatin1(c.answer));
        }
    }
    EXPECT_EQ(
        device::LinkIdentity::of(&usb, QByteArray()).backupUnit(), QStringLiteral("usb-0483-5750"));
}

// The connection keeps what the chosen unit answered and forgets it with the link.
TEST(LinkIdentity, TheConnectionNamesTheBuiltInSimulatorUntilTheLinkCloses)
{
    SimLink link;
    EXPECT_FALSE(link.connection.linkIdentity().linked());
    ASSERT_TRUE(link.connectAndSync());
    const device::LinkIdentity &identity = link.connection.linkIdentity();
    EXPECT_EQ(identity.kind, device::LinkIdentity::Kind::BuiltInSimulator);
    EXPECT_EQ(identity.answer, QStringLiteral("MZ-350 SIM 1.0"));
    EXPECT_EQ(identity.backupUnit(), QStringLiteral("simulator"));
    QCoro::waitFor(link.connection.disconnect());
    EXPECT_FALSE(link.connection.linkIdentity().linked());
}

// The link's health counts what the engine's counters grew by within the last minute, measured
// from the newest sample at or before the minute's start, and when the last exchange ended.
TEST(LinkHealth, CountsTheLastMinutesResendsLateAndLostReplies)
{
    std::chrono::milliseconds now { 0 };
    const QDateTime start(QDate(2027, 1, 5), QTime(2, 0));
    device::LinkHealth health(nullptr,
        { [&now] { return now; }, [&now, &start] { return start.addMSecs(qint64(now.count())); } });
    EXPECT_FALSE(health.lastExchange());
    EXPECT_EQ(health.lastMinute().resends, 0);

    const auto at = [&](int seconds, device::EngineCounters counters) {
        now = std::chrono::seconds(seconds);
        health.record(counters);
    };
    const auto counters = [](int late, int timeouts, int resends) {
        device::EngineCounters c;
        c.lateDropped = late;
        c.timeouts = timeouts;
        c.resends = resends;
        return c;
    };
    at(0, {});
    at(30, counters(0, 1, 2));
    at(70, counters(1, 1, 3));
    device::LinkHealth::Minute minute = health.lastMinute();
    EXPECT_EQ(minute.resends, 3); // from the sample at 0 s, the newest before 10 s
    EXPECT_EQ(minute.late, 1);
    EXPECT_EQ(minute.lost, 1);
    ASSERT_TRUE(health.lastExchange());
    EXPECT_EQ(*health.lastExchange(), start.addSecs(70));

    now = std::chrono::seconds(100); // the window starts at 40 s: measured from the 30 s sample
    minute = health.lastMinute();
    EXPECT_EQ(minute.resends, 1);
    EXPECT_EQ(minute.late, 1);
    EXPECT_EQ(minute.lost, 0);
    now = std::chrono::seconds(200); // nothing since 70 s
    EXPECT_EQ(health.lastMinute().resends, 0);
}
