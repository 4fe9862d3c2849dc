// The cost of a tab switch on the device page: making the chosen tab's panel through the page's
// own factory, laying it out and painting it once, against a synchronised simulated processor,
// at the design size. Every index of the route table is measured, so panels that replace a
// placeholder are picked up as they land. The switch away from the panel (and its deletion) is
// outside the measured time. Besides the wall time, the UI thread's own CPU time per switch is
// reported (thread_cpu_ms): on a shared, loaded machine the wall time mostly counts waiting for
// a processor, while the thread's CPU time still compares two builds.
#ifdef MZ350_BENCH_WIDGETS

#include "bench/benchpage.h"
#include "ui/dialogs/recdialog.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/shell/panelarea.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchsupport;

constexpr int kPanelCount = 11;
// Fixed, so that each index synchronises one page only.
constexpr int kIterations = 20;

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
            bench.page.get(), bench.page->service().trees(), bench.page->accentColor());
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
