#include "cli/devicesession.h"
#include "sim/modeldefaults.h"
#include "tests/support/eventloopchecker.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<cli::DeviceSession> openSession(std::shared_ptr<sim::SimProcessor> processor)
{
    device::DeviceStackOptions options;
    options.engine.tick = std::chrono::hours(1);
    options.engine.silenceBeforeKeepAlive = std::chrono::hours(1);
    auto session = std::make_unique<cli::DeviceSession>(std::move(processor), std::move(options));
    EXPECT_TRUE(QCoro::waitFor(session->open()).isOk());
    return session;
}

} // namespace

// The tool's session goes at the end of a run, closed or not (a subcommand that failed), without
// turning the event loop in its destructor: a handler further up could be one of its own
// objects. A closed session has let the processor's unit go: another session opens it.
TEST(DeviceSession, GoesWithoutTurningTheEventLoop)
{
    struct Case
    {
        const char *name;
        bool closedFirst;
    };
    const Case cases[] = { { "closed, then destroyed", true }, { "destroyed unclosed", false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto processor = std::make_shared<sim::SimProcessor>(
            sim::defaultProcessorState(), sim::modelFieldMap());
        std::unique_ptr<cli::DeviceSession> session = openSession(processor);
        if (c.closedFirst)
            QCoro::waitFor(session->close());
        {
            const EventLoopChecker checker;
            session.reset();
            EXPECT_EQ(checker.turns(), 0);
        }
        std::unique_ptr<cli::DeviceSession> next = openSession(processor);
        QCoro::waitFor(next->close());
    }
}
