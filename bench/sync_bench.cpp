// Connection and full synchronisation against the simulated processor through the real host
// commands, with a fixed latency per USB packet. floor_ratio compares the measured time with
// the time the packets alone must take (packets × latency): 1.0 means the program adds nothing.

#include "device/connection/deviceconnection.h"
#include "device/engine/requestengine.h"
#include "device/session/deviceservice.h"
#include "host/hostbridge.h"
#include "host/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/simusbbackend.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLatencyMs = 1;

void BM_SyncSimulator(benchmark::State &state)
{
    auto processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    sim::SimKnobs knobs = processor->knobs();
    knobs.latencyMs = kLatencyMs;
    processor->setKnobs(knobs);
    auto backend = std::make_shared<sim::SimUsbBackend>(processor);
    host::HostBridge bridge(host::programCommands({ {}, backend }));

    double measuredMs = 0;
    long packets = 0;
    for (auto _ : state) {
        device::RequestEngine engine;
        device::DeviceConnection connection(&bridge, &engine);
        device::DeviceService service(&bridge, &engine, &connection, nullptr);
        QEventLoop loop;
        bool succeeded = false;
        bool finished = false;
        QObject::connect(
            &service, &device::DeviceService::synchoronizeState, &service, [&](const QString &s) {
                if (s == QLatin1String("success"))
                    succeeded = true;
                if (s == QLatin1String("complete")) {
                    finished = true;
                    loop.quit();
                }
            });
        const long packetsBefore = backend->packetCount();
        QElapsedTimer timer;
        timer.start();
        const bool connected
            = QCoro::waitFor(connection.connect({ QStringLiteral("hid"), false })).isOk();
        // The synchronisation runs on from the connected announcement; wait for its end.
        if (connected && !finished) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const long exchanged = backend->packetCount() - packetsBefore;
        state.SetIterationTime(elapsed / 1000.0);
        if (!connected || !succeeded) {
            state.SkipWithError("connection or synchronisation failed");
            break;
        }
        measuredMs += elapsed;
        packets += exchanged;
        QCoro::waitFor(connection.disconnect());
        for (int i = 0; i < 500 && !engine.isIdle(); ++i)
            QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(10)));
    }
    if (packets > 0) {
        state.counters["floor_ratio"] = measuredMs / (double(packets) * kLatencyMs);
        state.counters["packets"]
            = benchmark::Counter(double(packets) / double(state.iterations()));
    }
}
BENCHMARK(BM_SyncSimulator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
