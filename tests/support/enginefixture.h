#pragma once

#include "device/engine/requestengine.h"
#include "device/io/hiddeviceio.h"
#include "tests/support/fakeprocessor.h"

#include <QCoroTask>
#include <QTest>

#include <chrono>
#include <gtest/gtest.h>

namespace devicetest {

using namespace std::chrono_literals;

// No ticks and no keep-alive ahead of requests unless a test asks for them.
inline device::EngineTiming quietTiming()
{
    return { std::chrono::hours(1), std::chrono::hours(1) };
}

// A request engine on a HidDeviceIo, over a real HostBridge whose host commands are a
// scripted processor. Members are destroyed engine first, then bridge, then processor.
struct Link
{
    explicit Link(
        device::EngineTiming timing = quietTiming(), FakeProcessor::Responder responder = {})
        : processor(std::move(responder))
        , bridge(processor.installer())
        , engine(timing)
    {
        io = std::make_shared<device::HidDeviceIo>(&bridge, FakeProcessor::kDeviceId, 1, 2);
        selected = QCoro::waitFor(engine.selectDeviceIo(io));
    }

    // Host calls still under way when the bridge goes would never come back: let the engine
    // finish its exchange first.
    ~Link()
    {
        QCoro::waitFor(engine.selectDeviceIo(nullptr));
        EXPECT_TRUE(QTest::qWaitFor([this] { return engine.isIdle(); }, 5000))
            << "an exchange was still running at teardown";
    }
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    FakeProcessor processor;
    host::HostBridge bridge;
    device::RequestEngine engine;
    std::shared_ptr<device::HidDeviceIo> io;
    bool selected = false;
};

// Processes events until done() or the limit passes; false when it never happened.
template<typename Done> bool waitUntil(Done done, std::chrono::milliseconds limit = 5s)
{
    return QTest::qWaitFor(done, int(limit.count()));
}

// Waits until the engine has nothing left to do: no exchange on the link and no write waiting.
// With the ticker far away (quietTiming) or driven by hand, nothing can happen after that.
inline bool settled(Link &link)
{
    return waitUntil(
        [&link] { return link.engine.isIdle() && link.engine.pendingWriteCount() == 0; });
}

// Answers every request with the given reply data.
inline FakeProcessor::Responder answerWith(QByteArray data)
{
    return [data](const QByteArray &) { return FakeProcessor::replyReports(data); };
}

} // namespace devicetest
