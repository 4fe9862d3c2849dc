// Connection and full synchronisation against the simulated processor through the real host
// commands, with a fixed latency per USB packet. floor_ratio compares the measured time with
// the time the packets alone must take (packets × latency): 1.0 means the program adds nothing.

#include "device/session/deviceservice.h"
#include "device/stack/devicestack.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "model/params/parametertree.h"
#include "model/params/paramfield.h"
#include "model/presets/presetfile.h"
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

// A full preset load (both sets, 20 block writes) against the simulator at a latency per
// packet: range(1) 0 is the block writes alone, 1 the load as the program does it (the trees
// take the file's values, then the writes and the read-back of every block written), 2 the
// writes and the read-back alone. Compare the rows' times at one latency.
void BM_PresetLoad(benchmark::State &state)
{
    const int latencyMs = int(state.range(0));
    const bool verified = state.range(1) != 0;
    const sim::SimulatorBackend simulator
        = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone);
    host::HostBridge bridge(host::programCommands({ {}, simulator.backend }));
    device::DeviceStack stack(&bridge);
    const int before = stack.synchronisations();
    if (!QCoro::waitFor(stack.connection().connect({ QStringLiteral("hid"), false })).isOk()
        || !QCoro::waitFor(stack.synchronised(before)).isOk()) {
        state.SkipWithError("connection or synchronisation failed");
        return;
    }
    sim::SimKnobs knobs = simulator.processor->knobs();
    knobs.latencyMs = latencyMs;
    simulator.processor->setKnobs(knobs);
    device::DeviceService &service = stack.service();
    device::ModeOperations &modes = service.modes();
    int round = 0;
    for (auto _ : state) {
        // Another file each round, so every block really changes.
        model::PresetTrees file { model::createParameterTree(), model::createParameterTree() };
        model::asValueField(file.sing.field("music.maxVol").get())->value = 10 + (round % 20);
        model::asValueField(file.dance.field("music.maxVol").get())->value = 30 + (round % 20);
        ++round;
        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        if (state.range(1) == 1) {
            ok = QCoro::waitFor(service.afterProfileOpened(std::move(file))).isOk();
        } else {
            auto blocks
                = device::ModeOperations::intendedBlocks(file.sing, modes.singModeNum(), "sing.");
            for (auto &block :
                device::ModeOperations::intendedBlocks(file.dance, modes.danceModeNum(), "dance."))
                blocks.push_back(std::move(block));
            QCoro::waitFor(modes.sendBlocks(blocks));
            if (verified)
                ok = QCoro::waitFor(modes.verifyBlocks(std::move(blocks))).equal();
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the preset load was not read back equal");
            break;
        }
    }
}
BENCHMARK(BM_PresetLoad)
    ->ArgsProduct({ { 1, 4 }, { 0, 1, 2 } })
    ->ArgNames({ "latency_ms", "read_back" })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
