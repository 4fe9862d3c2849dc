// The cost of a tab switch on the device page: making the chosen tab's panel through the page's
// own factory, laying it out and painting it once, against a synchronised simulated processor,
// at the design size. Every index of the route table is measured, so panels that replace a
// placeholder are picked up as they land. The switch away from the panel (and its deletion) is
// outside the measured time. Besides the wall time, the UI thread's own CPU time per switch is
// reported (thread_cpu_ms): on a shared, loaded machine the wall time mostly counts waiting for
// a processor, while the thread's CPU time still compares two builds.
#ifdef MZ350_BENCH_WIDGETS

#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/pagecomposition.h"
#include "ui/base/textscale.h"
#include "ui/dialogs/recdialog.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/shell/devicepage.h"
#include "ui/shell/panelarea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr int kPanelCount = 11;
constexpr int kSyncTimeoutMs = 20000;
// Fixed, so that each index synchronises one page only.
constexpr int kIterations = 20;

template<typename Done> bool spin(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The simulated processor behind the USB seam of the real host commands, and the platform.
struct BenchHost
{
    BenchHost()
        : processor(
            std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap()))
        , bridge(host::programCommands(
              { {}, sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, processor).backend }))
    { }

    std::shared_ptr<sim::SimProcessor> processor;
    host::HostBridge bridge;
    uitest::FakePlatform platform;
};

// One device page composed over a BenchHost as the program composes it, shown at the design
// size and synchronised; one per measured index.
struct BenchPage : BenchHost, uitest::PageComposition
{
    BenchPage()
        : PageComposition(bridge, platform, options())
    {
        bool complete = false;
        QObject::connect(&stack.service(), &device::DeviceService::synchoronizeState, page.get(),
            [&complete](const QString &state) {
                if (state == QLatin1String("complete"))
                    complete = true;
            });
        page->resize(ui::kDesignWindowSize);
        page->show();
        synchronised
            = spin([&] { return complete && stack.service().connected(); }, kSyncTimeoutMs);
        QObject::disconnect(
            &stack.service(), &device::DeviceService::synchoronizeState, page.get(), nullptr);
    }

    static device::DeviceStackOptions options()
    {
        device::DeviceStackOptions options;
        options.engine = device::EngineTiming { 50ms, 2000ms };
        options.connection = device::ConnectionTiming { 20ms, 300 };
        options.files = std::make_unique<sessiontest::MemoryFileAccess>();
        return options;
    }

    bool synchronised = false;
};

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Lays out what the last change asked for and paints the widget once into an image of its size.
void layOutAndPaint(QWidget *widget, QImage &image)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    if (image.size() != widget->size())
        image = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget->render(&painter);
}

void BM_TabSwitch(benchmark::State &state)
{
    BenchPage bench;
    if (!bench.synchronised) {
        state.SkipWithError("the simulated processor did not synchronise");
        return;
    }
    ui::DevicePage &page = *bench.page;
    const int index = static_cast<int>(state.range(0));
    const int away = (index + 1) % kPanelCount;
    QImage image;
    double cpu = 0;
    for (auto _ : state) {
        page.setSelectedTabIndex(away);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuSeconds();
        page.setSelectedTabIndex(index);
        QWidget *panel = page.panelArea()->current();
        layOutAndPaint(panel, image);
        cpu += threadCpuSeconds() - cpuStart;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["thread_cpu_ms"] = benchmark::Counter(1000 * cpu / double(state.iterations()));
    state.SetLabel(page.panelArea()->current()->objectName().toStdString());
}
BENCHMARK(BM_TabSwitch)
    ->DenseRange(0, kPanelCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

// Opening the Rec dialog from the tab row: the window-wide frame with the record panel, laid
// out and painted once.
void BM_RecDialogOpen(benchmark::State &state)
{
    BenchPage bench;
    if (!bench.synchronised) {
        state.SkipWithError("the simulated processor did not synchronise");
        return;
    }
    QImage image;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ui::ShellDialog *dialog = ui::openRecDialog(
            bench.page.get(), bench.stack.service().trees(), bench.page->accentColor());
        layOutAndPaint(dialog, image);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RecDialogOpen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

} // namespace

#endif
