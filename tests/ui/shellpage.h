#pragma once

#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/pagecomposition.h"
#include "ui/shell/devicepage.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

namespace shelltest {

using namespace std::chrono_literals;

// Runs the event loop until done() holds; false when it never did. (QTest's QTRY macros
// report to QTest, not to this test framework, and would let a failure pass.)
template<typename Done> [[nodiscard]] bool eventually(Done done, int timeoutMs = 5000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// One picture of the page: its file name, the page's size and language.
struct PagePicture
{
    const char *name;
    QSize size;
    bool english;
};

// Shows the page in the picture's language and at its size; false when the size never came.
[[nodiscard]] inline bool showAs(ui::DevicePage &page, const PagePicture &picture)
{
    if ((page.language() == QLatin1String("en")) != picture.english)
        page.toggleLanguage();
    page.resize(picture.size);
    if (!eventually([&] { return page.size() == picture.size; }))
        return false;
    // The layouts' requests travel up one parent per turn: a picture taken before they end
    // shows a half-done layout (staggered EQ boxes).
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    return true;
}

// A big-endian word as the processor stores it in a block (high part times 250).
inline QByteArray word(int v)
{
    return QByteArray(1, char(v / 250)) + char(v % 250);
}

inline int wordAt(const QByteArray &block, int offset)
{
    return quint8(block.at(offset)) * 250 + quint8(block.at(offset + 1));
}

// The simulated processor behind the USB seam of the real host commands, and the platform:
// what the program has before it composes its page.
struct ShellHost
{
    explicit ShellHost(sim::ProcessorState state)
        : processor(std::make_shared<sim::SimProcessor>(std::move(state), sim::modelFieldMap()))
        , bridge(host::programCommands(
              { {}, sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, processor).backend }))
    { }

    std::shared_ptr<sim::SimProcessor> processor;
    host::HostBridge bridge;
    uitest::FakePlatform platform;
};

// The device page composed over a ShellHost as the program composes it, with short engine and
// discovery intervals. The page goes first, then its stack, the bridge, the processor last.
struct ShellPage : ShellHost, uitest::PageComposition
{
    static constexpr int kSystemBlock = 10;
    static constexpr int kMusicBlock = 0;
    static constexpr int kMscVolOffset = 0;
    static constexpr int kMusicMaxVolOffset = 128;

    explicit ShellPage(sim::ProcessorState state = sim::defaultProcessorState())
        : ShellHost(std::move(state))
        , PageComposition(bridge, platform, options())
        , synchronised(&stack.service(), &device::DeviceService::synchoronizeState)
    { }

    static device::DeviceStackOptions options()
    {
        device::DeviceStackOptions options;
        options.engine = device::EngineTiming { 50ms, 2000ms };
        options.connection = device::ConnectionTiming { 20ms, 300 };
        options.files = std::make_unique<sessiontest::MemoryFileAccess>();
        return options;
    }

    // Shows the page and waits until it has found the processor on its own and read it.
    [[nodiscard]] bool showConnected(QSize size = { 980, 650 })
    {
        page->resize(size);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return false;
        return QTest::qWaitFor(
            [this] {
                for (const QList<QVariant> &state : std::as_const(synchronised)) {
                    if (state.at(0).toString() == QLatin1String("complete"))
                        return stack.service().connected();
                }
                return false;
            },
            10000);
    }

    // Waits until every write has reached the processor.
    [[nodiscard]] bool settled()
    {
        device::RequestEngine &engine = stack.engine();
        return QTest::qWaitFor(
            [&engine] { return engine.pendingWriteCount() == 0 && engine.isIdle(); }, 5000);
    }

    int stored(int block, int offset) const
    {
        return wordAt(processor->state().modes[0][std::size_t(block)], offset);
    }

    QSignalSpy synchronised;
};

} // namespace shelltest
