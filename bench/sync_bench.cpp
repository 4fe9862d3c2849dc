// Connection and full synchronisation against the simulated processor through the real host
// commands, with a fixed latency per USB packet. floor_ratio compares the measured time with
// the time the packets alone must take (packets × latency): 1.0 means the program adds nothing.

#include "device/stack/devicestack.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/withsimulatorbackend.h"

#include <QCoroTask>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLatencyMs = 1;

void BM_SyncSimulator(benchmark::State &state)
{
    const sim::SimulatorBackend simulator
        = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone);
    sim::SimKnobs knobs = simulator.processor->knobs();
    knobs.latencyMs = kLatencyMs;
    simulator.processor->setKnobs(knobs);
    const std::shared_ptr<sim::SimUsbBackend> backend = simulator.simulated;
    host::HostBridge bridge(host::programCommands({ {}, simulator.backend }));

    double measuredMs = 0;
    long packets = 0;
    for (auto _ : state) {
        device::DeviceStack stack(&bridge);
        const long packetsBefore = backend->packetCount();
        QElapsedTimer timer;
        timer.start();
        const int before = stack.synchronisations();
        const bool connected
            = QCoro::waitFor(stack.connection().connect({ QStringLiteral("hid"), false })).isOk();
        const bool succeeded = connected && QCoro::waitFor(stack.synchronised(before)).isOk();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const long exchanged = backend->packetCount() - packetsBefore;
        state.SetIterationTime(elapsed / 1000.0);
        if (!succeeded) {
            state.SkipWithError("connection or synchronisation failed");
            break;
        }
        measuredMs += elapsed;
        packets += exchanged;
    }
    if (packets > 0) {
        state.counters["floor_ratio"] = measuredMs / (double(packets) * kLatencyMs);
        state.counters["packets"]
            = benchmark::Counter(double(packets) / double(state.iterations()));
    }
}
BENCHMARK(BM_SyncSimulator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
