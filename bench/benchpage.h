#pragma once

// A device page over the real host commands with the simulated processor behind the USB seam,
// for the benchmarks that switch its tabs and its language. Widgets builds only.
#ifdef MZ350_BENCH_WIDGETS

#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/memoryfileaccess.h"
#include "ui/base/textscale.h"
#include "ui/shell/devicepage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <ctime>
#include <memory>

namespace benchsupport {

using namespace std::chrono_literals;

inline constexpr int kSyncTimeoutMs = 20000;

template<typename Done> inline bool spin(Done done, int timeoutMs)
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

// One device page, shown at the design size and synchronised.
struct BenchPage
{
    BenchPage()
        : processor(
            std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap()))
        , bridge(host::programCommands(
              { {}, sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, processor).backend }))
        , page(std::make_unique<ui::DevicePage>(bridge, platform, options()))
    {
        bool complete = false;
        QObject::connect(&page->service(), &device::DeviceService::synchoronizeState, page.get(),
            [&complete](const QString &state) {
                if (state == QLatin1String("complete"))
                    complete = true;
            });
        page->resize(ui::kDesignWindowSize);
        page->show();
        synchronised
            = spin([&] { return complete && page->service().connected(); }, kSyncTimeoutMs);
        QObject::disconnect(
            &page->service(), &device::DeviceService::synchoronizeState, page.get(), nullptr);
    }

    static device::DeviceStackOptions options()
    {
        device::DeviceStackOptions options;
        options.engine = device::EngineTiming { 50ms, 2000ms };
        options.connection = device::ConnectionTiming { 20ms, 300 };
        options.files = std::make_unique<sessiontest::MemoryFileAccess>();
        return options;
    }

    std::shared_ptr<sim::SimProcessor> processor;
    host::HostBridge bridge;
    uitest::FakePlatform platform;
    std::unique_ptr<ui::DevicePage> page;
    bool synchronised = false;
};

inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Lays out what the last change asked for and paints the widget once into an image of its size.
inline void layOutAndPaint(QWidget *widget, QImage &image)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    if (image.size() != widget->size())
        image = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget->render(&painter);
}

} // namespace benchsupport

#endif
