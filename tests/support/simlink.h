#pragma once

#include "device/stack/devicestack.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "tests/support/memoryfileaccess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>
#include <mutex>

namespace sessiontest {

using namespace std::chrono_literals;

// Runs the event loop until done() holds or the time is up; false when it never held. Unlike
// QTest::qWaitFor it never sleeps between looks, so each host reply is handled the moment it
// arrives and the exchanges run at the simulator's pace. The answer is what was seen when the
// loop was told to stop: events already queued still run before it returns (a keep-alive tick
// may make the engine busy again), so looking once more would report a moment later.
template<typename Done> bool spinUntil(Done done, int timeoutMs = 5000)
{
    bool held = done();
    if (held)
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (held)
            return;
        held = done();
        if (held || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return held;
}

// The whole program stack against the simulated processor: the real host commands on their
// thread with the simulator behind the USB seam, the request engine, the connection and the
// device service in one stack. Intervals are short so tests stay fast. The stack goes first,
// closing the link, then the bridge, the processor last.
struct SimLink
{
    explicit SimLink(sim::ProcessorState state = sim::defaultProcessorState(),
        device::EngineTiming timing = { 50ms, 2000ms })
        : processor(std::make_shared<sim::SimProcessor>(std::move(state), sim::modelFieldMap()))
        , backend(sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, processor).simulated)
        , bridge(host::programCommands({ host::WindowShell { [this](const QString &t) {
                                            const std::lock_guard lock(titleMutex);
                                            title = t;
                                        } },
              backend }))
        , stack(&bridge, stackOptions(timing, filesOwned))
    {
        QObject::connect(&service, &device::DeviceService::synchoronizeState, &service,
            [this](const QString &s) { states << s; });
        QObject::connect(&service, &device::DeviceService::deviceLost, &service, [this] {
            lostMessages << device::messageKey(device::SessionOutcome::DeviceDisconnected);
        });
    }

    ~SimLink()
    {
        QCoro::waitFor(connection.disconnect());
        EXPECT_TRUE(spinUntil([this] { return engine.isIdle(); }));
    }

    static device::DeviceStackOptions stackOptions(
        device::EngineTiming timing, MemoryFileAccess *&files)
    {
        device::DeviceStackOptions options;
        options.engine = timing;
        options.connection = device::ConnectionTiming { 20ms, 300 };
        auto memory = std::make_unique<MemoryFileAccess>();
        files = memory.get();
        options.files = std::move(memory);
        return options;
    }
    SimLink(const SimLink &) = delete;
    SimLink &operator=(const SimLink &) = delete;

    // Connects once over USB and waits for the synchronisation that follows.
    bool connectAndSync(int timeoutMs = 10000)
    {
        const qsizetype before = states.count(QStringLiteral("complete"));
        if (!QCoro::waitFor(connection.connect({ QStringLiteral("hid"), false })).isOk())
            return false;
        return spinUntil(
            [this, before] { return states.count(QStringLiteral("complete")) > before; },
            timeoutMs);
    }

    // Waits until every write and exchange is done.
    bool settle()
    {
        return spinUntil([this] { return engine.pendingWriteCount() == 0 && engine.isIdle(); });
    }

    sim::SimKnobs knobs() const { return processor->knobs(); }
    void setKnobs(const sim::SimKnobs &k) { processor->setKnobs(k); }

    QString windowTitle()
    {
        const std::lock_guard lock(titleMutex);
        return title;
    }

    std::shared_ptr<sim::SimProcessor> processor;
    std::shared_ptr<sim::SimUsbBackend> backend;
    std::mutex titleMutex;
    QString title;
    host::HostBridge bridge;
    MemoryFileAccess *filesOwned = nullptr;
    device::DeviceStack stack;
    device::RequestEngine &engine { stack.engine() };
    device::DeviceConnection &connection { stack.connection() };
    MemoryFileAccess &files { *filesOwned };
    device::DeviceService &service { stack.service() };
    QStringList states;
    QStringList lostMessages;
};

} // namespace sessiontest
