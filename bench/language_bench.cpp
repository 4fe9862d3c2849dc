// The cost of switching the whole window's language, as the left bar's language button does:
// the click, every widget of the page re-reading its texts (the menus' hidden pop-ups
// included), the layout that follows and one paint of the whole page, at the design size,
// against a synchronised simulated processor. A page shows one panel at a time, so every
// panel's switch is measured, each with its page. Iterations alternate Chinese → English and
// English → Chinese. Wall time, since painting hands large fills to Qt's thread pool; the UI
// thread's own CPU time per switch is reported beside it (thread_cpu_ms).
#ifdef MZ350_BENCH_WIDGETS

#include "bench/benchpage.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/panelarea.h"

#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using namespace benchsupport;

constexpr int kPanelCount = ui::DevicePage::kSpeakerEffectPanel + 1;
// Even, so that both directions count alike.
constexpr int kIterations = 20;

void BM_LanguageSwitch(benchmark::State &state)
{
    BenchPage bench;
    if (!bench.synchronised) {
        state.SkipWithError("the simulated processor did not synchronise");
        return;
    }
    ui::DevicePage &page = *bench.page;
    page.setSelectedTabIndex(static_cast<int>(state.range(0)));
    auto *button = page.leftBar()->findChild<QPushButton *>(QStringLiteral("language"));
    if (!button) {
        state.SkipWithError("the left bar has no language button");
        return;
    }
    QImage image;
    layOutAndPaint(&page, image);
    QApplication::processEvents();
    int switches = 0;
    QObject::connect(
        &page.texts(), &ui::text::TextService::languageChanged, &page, [&switches] { ++switches; });
    double cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuSeconds();
        button->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        layOutAndPaint(&page, image);
        cpu += threadCpuSeconds() - cpuStart;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
        // Whatever else the switch queued (repaints of the shown window) goes outside the time.
        QApplication::processEvents();
    }
    if (switches != int(state.iterations()))
        state.SkipWithError("a click did not switch the language");
    state.counters["thread_cpu_ms"] = benchmark::Counter(1000 * cpu / double(state.iterations()));
    state.SetLabel(page.panelArea()->current()->objectName().toStdString());
}
BENCHMARK(BM_LanguageSwitch)
    ->DenseRange(0, kPanelCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

} // namespace

#endif
