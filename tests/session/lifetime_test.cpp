// Objects of the device link destroyed while one of their operations waits for the host: the
// operation ends without touching them (AddressSanitizer finds any read of a destroyed member)
// and leaves no link open behind it.

#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/firmware/firmwareupdateflow.h"
#include "device/io/hiddeviceio.h"
#include "device/session/deviceservice.h"
#include "device/stack/devicestack.h"
#include "host/bridge/hostcommands.h"
#include "tests/support/eventloopchecker.h"
#include "tests/support/fakehidhost.h"
#include "tests/support/firmwareimage.h"
#include "tests/support/simlink.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace device;
using namespace sessiontest;
using namespace std::chrono_literals;

namespace {

const EngineTiming kQuietEngine { std::chrono::hours(1), std::chrono::hours(1) };

// Host commands over a simulated processor alone.
struct SimHost
{
    sim::SimulatorBackend simulator = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone);
    host::HostBridge bridge { host::programCommands({ {}, simulator.backend }) };
};

DeviceStackOptions quietStack()
{
    DeviceStackOptions options;
    options.engine = kQuietEngine;
    options.connection = ConnectionTiming { 20ms, 300 };
    return options;
}

} // namespace

TEST(Lifetime, ConnectionDestroyedWhileItLetsASecondMatchGo)
{
    // Two units answer: the first becomes the link and the second is closed, which is when
    // the connection goes away (a page closed with a real unit and the simulator both listed).
    FakeHidHost fake;
    fake.setDevices({ { 4, 0x1210, 0x0350, QByteArray("MZ-350 A") },
        { 5, 0x1210, 0x0350, QByteArray("MZ-350 B") } });
    host::HostBridge bridge(fake.installer());
    RequestEngine engine(kQuietEngine);
    auto connection = std::make_unique<DeviceConnection>(
        &bridge, &engine, nullptr, ConnectionTiming { 20ms, 50 });
    QSignalSpy established(connection.get(), &DeviceConnection::connectionEstablished);

    fake.holdClose(5);
    QCoro::Task<Result<void>> attempt = connection->connect({ QStringLiteral("hid"), false });
    ASSERT_TRUE(spinUntil([&fake] { return fake.closeWaiting(); }));
    connection.reset();
    fake.releaseClose();

    EXPECT_FALSE(QCoro::waitFor(std::move(attempt)).isOk());
    EXPECT_TRUE(spinUntil([&engine] { return engine.isIdle(); }));
    EXPECT_FALSE(engine.hasLink());
    EXPECT_EQ(fake.closesOf(4), 1) << "the chosen unit is let go too";
    EXPECT_EQ(fake.closesOf(5), 1);
    EXPECT_EQ(established.count(), 0);
}

TEST(Lifetime, ServiceDestroyedWhileItSynchronises)
{
    SimHost host;
    RequestEngine engine(kQuietEngine);
    DeviceConnection connection(&host.bridge, &engine, nullptr, ConnectionTiming { 20ms, 300 });
    auto service = std::make_unique<DeviceService>(&host.bridge, &engine, &connection, nullptr);
    QStringList states;
    QObject::connect(service.get(), &DeviceService::synchoronizeState, service.get(),
        [&states](const QString &state) { states << state; });

    ASSERT_TRUE(QCoro::waitFor(connection.connect({ QStringLiteral("hid"), false })).isOk());
    ASSERT_EQ(states, QStringList { QStringLiteral("begin") }) << "still reading the processor";
    service.reset();
    ASSERT_TRUE(spinUntil([&engine] { return engine.isIdle(); }));

    // The link it read over is untouched: a new service synchronises over it.
    DeviceService next(&host.bridge, &engine, &connection, nullptr);
    EXPECT_TRUE(QCoro::waitFor(next.synchronize()));
    QCoro::waitFor(connection.disconnect());
    EXPECT_TRUE(spinUntil([&engine] { return engine.isIdle(); }));
}

TEST(Lifetime, StackDestroyedWhileItSynchronisesReleasesTheUnit)
{
    SimHost host;
    auto stack = std::make_unique<DeviceStack>(&host.bridge, quietStack());
    const int before = stack->synchronisations();
    ASSERT_TRUE(
        QCoro::waitFor(stack->connection().connect({ QStringLiteral("hid"), false })).isOk());
    ASSERT_EQ(stack->synchronisations(), before);
    stack.reset();

    // A unit still held open would refuse the next stack's probes. The reply the first stack
    // never read may still come first, so the next one keeps trying as the page does.
    DeviceStack next(&host.bridge, quietStack());
    ASSERT_TRUE(QCoro::waitFor(next.connection().connect({ QStringLiteral("hid"), true })).isOk());
    EXPECT_TRUE(spinUntil([&next] { return next.connection().connected(); }));
}

// A stack's destructor never turns the event loop, closed or not (an event handler further up
// may be one of the objects going). Either way the unit is let go: the next stack gets it.
TEST(Lifetime, StackGoesWithoutTurningTheEventLoop)
{
    struct Case
    {
        const char *name;
        bool closedFirst;
    };
    const Case cases[] = {
        { "closed, then destroyed", true },
        { "destroyed while it synchronises, unclosed", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host;
        auto stack = std::make_unique<DeviceStack>(&host.bridge, quietStack());
        ASSERT_TRUE(
            QCoro::waitFor(stack->connection().connect({ QStringLiteral("hid"), false })).isOk());
        ASSERT_FALSE(stack->engine().isIdle()) << "still reading the processor";
        if (c.closedFirst) {
            QCoro::waitFor(stack->close());
            EXPECT_TRUE(stack->isClosed());
            EXPECT_TRUE(stack->engine().isIdle());
        }
        {
            const EventLoopChecker checker;
            stack.reset();
            EXPECT_EQ(checker.turns(), 0);
        }
        DeviceStack next(&host.bridge, quietStack());
        ASSERT_TRUE(
            QCoro::waitFor(next.connection().connect({ QStringLiteral("hid"), true })).isOk());
        EXPECT_TRUE(spinUntil([&next] { return next.connection().connected(); }));
        QCoro::waitFor(next.close());
    }
}

TEST(Lifetime, WaitForASynchronisationEndsWhenTheStackGoes)
{
    SimHost host;
    auto stack = std::make_unique<DeviceStack>(&host.bridge, quietStack());
    QCoro::Task<Result<void>> waiting = stack->synchronised(stack->synchronisations(), 1h);
    stack.reset();
    EXPECT_EQ(QCoro::waitFor(std::move(waiting)).error(), QStringLiteral("synchronisation failed"));
}

TEST(Lifetime, SynchronisationEndsAreCountedEvenBeforeAnyoneWaits)
{
    struct Case
    {
        const char *name;
        int corruptEvery;
        QString error; // empty: success
    };
    // The probe is read without its checksum; the replies to ReadCurrentMode, each time it is
    // sent, are not.
    const Case cases[] = {
        { "a clean synchronisation", 0, {} },
        { "spoilt replies to the mode read", 1, QStringLiteral("synchronisation failed") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host;
        sim::SimKnobs knobs;
        knobs.corruptEvery = c.corruptEvery;
        host.simulator.processor->setKnobs(knobs);
        DeviceStack stack(&host.bridge, quietStack());
        const int before = stack.synchronisations();
        ASSERT_TRUE(
            QCoro::waitFor(stack.connection().connect({ QStringLiteral("hid"), false })).isOk());
        // Let it end unobserved, then ask: the end is not lost.
        ASSERT_TRUE(spinUntil([&] { return stack.synchronisations() > before; }));
        const Result<void> synchronised = QCoro::waitFor(stack.synchronised(before, 1s));
        EXPECT_EQ(synchronised.isOk() ? QString() : synchronised.error(), c.error);
        EXPECT_EQ(QCoro::waitFor(stack.synchronised(stack.synchronisations(), 50ms)).error(),
            QStringLiteral("synchronisation did not end"));
    }
}

namespace {

// Releases a waiting reader when told to.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// The firmware flow against the simulated unit waiting for firmware; its image reader waits
// for the gate, holding a value the flow's destruction must not take with it.
struct FlowRig
{
    SimHost host;
    Gate gate;
    bool readerWaiting = false;
    std::unique_ptr<FirmwareUpdateFlow> flow;

    explicit FlowRig(QByteArray image)
    {
        sim::SimKnobs knobs;
        knobs.firmwareModePresent = true;
        host.simulator.processor->setKnobs(knobs);
        auto held = std::make_shared<QByteArray>(std::move(image));
        flow = std::make_unique<FirmwareUpdateFlow>(
            &host.bridge,
            [this, held](QString) -> QCoro::Task<Result<QByteArray>> {
                readerWaiting = true;
                co_await qCoro(&gate, &Gate::opened);
                co_return Result<QByteArray>::ok(*held);
            },
            1ms);
    }
};

// Three chunks: the transfer spans several host calls.
QByteArray tinyImage()
{
    return testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(2500) } });
}

} // namespace

TEST(Lifetime, FirmwareFlowDestroyedBeforeTheTransferAbandonsTheUpdate)
{
    FlowRig rig(tinyImage());
    QCoro::Task<bool> update = rig.flow->startUpdate(QStringLiteral("x.enf"));
    ASSERT_TRUE(spinUntil([&rig] { return rig.readerWaiting; }));
    rig.flow.reset();
    Q_EMIT rig.gate.opened();
    EXPECT_FALSE(QCoro::waitFor(std::move(update)));
    EXPECT_FALSE(rig.host.simulator.processor->updateFinished());

    // The unit was let go: a new flow opens it and updates it.
    rig.readerWaiting = false;
    FirmwareUpdateFlow next(
        &rig.host.bridge,
        [](QString) -> QCoro::Task<Result<QByteArray>> {
            co_return Result<QByteArray>::ok(tinyImage());
        },
        1ms);
    EXPECT_TRUE(QCoro::waitFor(next.startUpdate(QStringLiteral("x.enf"))))
        << next.status().toStdString();
}

TEST(Lifetime, FirmwareFlowDestroyedDuringTheTransferLetsItFinish)
{
    FlowRig rig(tinyImage());
    // Destroyed at the next turn of the event loop after the first partition begins, while
    // the transfer waits for the host.
    QObject::connect(rig.flow.get(), &FirmwareUpdateFlow::changed, &rig.gate, [&rig] {
        if (rig.flow->status().startsWith(QStringLiteral("Updating partition")))
            QTimer::singleShot(0, &rig.gate, [&rig] { rig.flow.reset(); });
    });
    QCoro::Task<bool> update = rig.flow->startUpdate(QStringLiteral("x.enf"));
    ASSERT_TRUE(spinUntil([&rig] { return rig.readerWaiting; }));
    Q_EMIT rig.gate.opened();
    ASSERT_TRUE(spinUntil([&rig] { return !rig.flow; }));
    EXPECT_TRUE(QCoro::waitFor(std::move(update)));
    EXPECT_TRUE(rig.host.simulator.processor->updateFinished());
}

#include "lifetime_test.moc"
