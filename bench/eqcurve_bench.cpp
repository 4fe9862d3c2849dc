// One complete frame of the EQ curve view: every band and filter response computed for each pixel
// column, then background, curves, sum, grid and handles painted into an image.
#include "model/eq/eqband.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpageservices.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <deque>
#include <vector>

namespace {

// What the view shows while the frames are drawn.
enum class Scene {
    // After a handle was let go: the band fills have faded out and the sum is filled.
    Rest,
    // Right after a rebuild: every band and filter fill at full opacity, no sum fill.
    AllFills,
    // While a handle is held: its band filled, the sum not.
    Held,
};

// Presses (and, unless `hold`, lets go of) the handle with the given id, as the mouse would.
void pressHandle(ui::EqCurveView &view, int id, bool hold)
{
    const QPointF at = view.handleCenter(id).value_or(QPointF());
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    if (hold)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
}

// state.range(0) is the plot width; the view adds its 65 pixels of padding. With `editAll` every
// band and both filters change between frames, so every response is computed again; otherwise one
// band changes, as while a handle is dragged.
void runCurveFrame(benchmark::State &state, Scene scene, bool editAll)
{
    ui::EqPageServices services;
    std::deque<model::EqBand> bands(15);
    std::vector<model::EqBand *> list;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i].frequency = 316 * static_cast<std::int32_t>(1 + 3 * i);
        bands[i].gain = static_cast<std::int32_t>(i % 2 == 0 ? 10 * i : -10 * i) - 40;
        bands[i].type = static_cast<int>(i % 3);
        list.push_back(&bands[i]);
    }
    double now = 0;
    ui::EqCurveView view(services);
    view.setClock([&now] { return now; });
    view.setInfoList(list);
    view.setHighPass(ui::EqCurveView::FilterInput { 800, 10, 3030, 1 });
    view.setLowPass(ui::EqCurveView::FilterInput { 150000, 59900, 220000, 1 });
    const int width = static_cast<int>(state.range(0)) + 65;
    view.resize(width, 600);
    QImage image(width, 600, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&image);
        view.paintFrame(warm); // lays the view out and places the handles
    }
    if (scene != Scene::AllFills)
        pressHandle(view, 3, scene == Scene::Held);
    // Right after the rebuild every fill is full; otherwise long enough for every fade to end.
    now = scene == Scene::AllFills ? 0 : 5000;
    int flip = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        view.paintFrame(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        // Every edit moves a gain by 0.1 dB and back, so the values stay in the band's range.
        ++flip;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            if (editAll || i == 3)
                bands[i].gain += flip % 2 == 0 ? -1 : 1;
        }
        if (editAll) {
            view.setHpfFreq(flip % 2 == 0 ? 800 : 820);
            view.setLpfFreq(flip % 2 == 0 ? 150000 : 148000);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Every curve computed and painted at rest: band fills faded out, the sum filled.
void BM_CurveFrame(benchmark::State &state)
{
    runCurveFrame(state, Scene::Rest, true);
}

// Every curve computed and painted, every band and filter fill at full opacity.
void BM_CurveFrameAllFills(benchmark::State &state)
{
    runCurveFrame(state, Scene::AllFills, true);
}

// A drag: one band's response computed again, the others reused; that band filled.
void BM_CurveFrameDrag(benchmark::State &state)
{
    runCurveFrame(state, Scene::Held, false);
}

// On a machine shared with other work the mean mostly measures the others; with repetitions the
// fastest run is reported too.
double fastest(const std::vector<double> &runs)
{
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

// Qt may hand parts of a fill to a worker thread while the painting thread waits, so a frame is
// measured in wall time, and its CPU time is that of the whole process.
void frameArgs(benchmark::internal::Benchmark *b)
{
    b->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    b->ComputeStatistics("min", fastest);
}

} // namespace

BENCHMARK(BM_CurveFrame)->Apply(frameArgs);
BENCHMARK(BM_CurveFrameAllFills)->Apply(frameArgs);
BENCHMARK(BM_CurveFrameDrag)->Apply(frameArgs);
