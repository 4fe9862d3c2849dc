/*
 * Drives the request engine against a scripted fake processor, from single waits on AsyncEvent up
 * to resends and late replies. Typically a test sets a responder that turns a written frame into a
 * list of read items, starts exchanges or field writes, turns the event loop until they are done,
 * and then looks at the frames, counters and signals left behind. An exchange ends as an error, as
 * a success with a payload, or as a success without a value, which stands for a request given up
 * or never sent. Keep-alive tests advance a ManualClock by hand, so ticks fall due at exact times.
 */
#include "device/commands/commandframes.h"
#include "device/commands/devicecommands.h"
#include "device/commands/replyshapes.h"
#include "device/engine/asyncevent.h"
#include "device/protocol/bytecodec.h"
#include "device/protocol/deviceframe.h"
#include "device/protocol/reportio.h"
#include "tests/support/enginefixture.h"
#include "tests/support/manualclock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace device;
using namespace devicetest;

namespace {

using Payload = Result<std::optional<QByteArray>>;

// Takes the frame without its checksum, which the engine adds unless withChecksum is cleared. The
// request is shared, so a test can keep it and look at timedOut or the wiped send bytes once the
// exchange is over.
std::shared_ptr<DeviceRequest> makeRequest(QByteArray send, int timeout = kDefaultRequestTimeoutMs)
{
    auto request = std::make_shared<DeviceRequest>();
    request->send = std::move(send);
    request->timeout = timeout;
    return request;
}

// The menu and index go into the frame as its fourth and fifth bytes. The key is not part of the
// frame; it names the field in unsentWrites() and fieldWriteFailed.
FieldWrite wordField(const char *key, quint8 menu, quint8 index, int value)
{
    return { QString::fromLatin1(key), menu, index, FieldWrite::wordValue(value) };
}

// Value of a WriteParameter frame carrying a word.
int writtenWord(const QByteArray &frame)
{
    // Bytes 6 and 7 hold the word as two base-250 digits, the high one first. In fe 00 03 0a 04 09
    // 00 03 1b they are 00 and 03, which gives 0 * 250 + 3 = 3.
    return fromBase250(quint8(frame.at(6)), quint8(frame.at(7)));
}

// Collects the lines the engine writes to the console.
class LogCapture
{
public:
    // Only one capture can be active at a time, because the handler is a plain function and finds
    // its object through s_current. The pointer is set before the handler goes in, so that the
    // first message already has a place to go.
    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QString text() const
    {
        const std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    // Qt calls the handler on whichever thread logs, hence the lock around the text. Messages are
    // kept here and not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_current) {
            const std::lock_guard lock(s_current->m_mutex);
            s_current->m_text += message + QLatin1Char('\n');
        }
    }
    static inline LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QString m_text;
};

} // namespace

TEST(AsyncEvent, SetResetAndTimeout)
{
    // A new event is armed. set() ends a wait with true and disarms the event, while reset() ends
    // it with false and arms it again. Running out of time gives false as well, so the result
    // alone does not tell a reset from a time-out.
    AsyncEvent event;
    EXPECT_TRUE(event.isArmed());
    QTimer::singleShot(5, &event, [&event] { event.set(); });
    EXPECT_TRUE(QCoro::waitFor(event.wait(2000)));
    EXPECT_FALSE(event.isArmed());

    // The event is still set from before when this wait starts, yet the wait does not return true
    // at once: it holds out for the next completion, here the reset.
    QTimer::singleShot(5, &event, [&event] { event.reset(); });
    EXPECT_FALSE(QCoro::waitFor(event.wait(2000)));
    EXPECT_TRUE(event.isArmed());

    EXPECT_FALSE(QCoro::waitFor(event.wait(10)));
}

namespace {

// Waits on the event twice in a row, noting each outcome: the first wait with the given limit,
// the second without one.
QCoro::Task<> waitTwice(AsyncEvent &event, std::optional<int> firstLimit, std::vector<bool> &seen)
{
    // The coroutine holds the event and the list by reference, so both must outlive the task.
    // QCoro tasks start at once, so the first wait is already under way when the caller gets the
    // task back.
    seen.push_back(co_await event.wait(firstLimit));
    seen.push_back(co_await event.wait());
}

} // namespace

// Only the first of two completions that come within one turn (or of a completion and the
// time-out) ends a wait; the other must not end the wait that follows. QCoro's own signal
// awaiter left a second queued call behind for the awaiter of the first wait, which ran on the
// freed awaiter and resumed whatever waited next.
TEST(AsyncEvent, ACompletionLeftOverFromOneWaitDoesNotEndTheNext)
{
    struct Case
    {
        const char *name;
        std::optional<int> firstLimit;
        bool viaZeroTimer; // completed by a timer that expires along with the time-out
    };
    // firstLimit also picks the second completion below: no limit means set then reset, 60000
    // means set twice. The limit of 0 belongs to the row in which the zero timer competes with the
    // time-out.
    const Case cases[] = {
        { "set and reset in one turn", std::nullopt, false },
        { "set twice in one turn", 60000, false },
        { "set as the time-out runs out", 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AsyncEvent event;
        std::vector<bool> seen;
        QTimer zero;
        zero.setSingleShot(true);
        QObject::connect(&zero, &QTimer::timeout, &event, [&event] { event.set(); });
        // Started before the wait, so that the timer and the 0 ms limit are both due when the loop
        // next turns.
        if (c.viaZeroTimer)
            zero.start(0);
        QCoro::Task<> waits = waitTwice(event, c.firstLimit, seen);
        if (!c.viaZeroTimer) {
            event.set();
            if (c.firstLimit)
                event.set();
            else
                event.reset();
        }
        for (int turn = 0; turn < 100 && seen.empty(); ++turn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_EQ(seen.size(), 1u);
        // Whatever was left over has had its turns.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // A second entry here would mean that the left-over completion had ended the second wait.
        // That wait has no limit, so it has to stay open until the set() below.
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_FALSE(waits.isReady());
        event.set();
        QCoro::waitFor(waits);
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen.back());
    }
}

TEST(AsyncEvent, WaitEndsWhenTheEventGoes)
{
    auto event = std::make_unique<AsyncEvent>();
    QCoro::Task<bool> waiting = event->wait(60000);
    // This resets the unique_ptr and so destroys the event; it is not AsyncEvent::reset(). The
    // destruction has to end the wait with false, long before the 60000 ms are over.
    event.reset();
    EXPECT_FALSE(QCoro::waitFor(std::move(waiting)));
}

TEST(RequestEngine, SelectionAndSubmissionNeedAConnectedLink)
{
    // Without a link each entry point refuses in its own way: selection and submission return
    // false, exchange() succeeds without a value, and writeField() leaves no write pending.
    RequestEngine engine(quietTiming());
    EXPECT_FALSE(QCoro::waitFor(engine.selectDeviceIo(nullptr)));
    EXPECT_FALSE(engine.submitRequest(makeRequest(CommandFrames::readCurrentMode())));
    // The sender returns its failure value at once, without an error.
    const Payload reply
        = QCoro::waitFor(engine.exchange(makeRequest(CommandFrames::readCurrentMode())));
    ASSERT_TRUE(reply.isOk());
    EXPECT_FALSE(reply.value().has_value());
    engine.writeField(wordField("music.volume", 0, 1, 5));
    EXPECT_EQ(engine.pendingWriteCount(), 0);

    Link link;
    ASSERT_TRUE(link.selected);
    EXPECT_TRUE(link.io->isConnected());
    EXPECT_TRUE(link.engine.hasLink());
}

TEST(RequestEngine, ExchangeWritesFrameAndReturnsPayload)
{
    Link link(quietTiming(), answerWith(devicetest::bytes({ 0, 3, 9 })));
    const Payload reply
        = QCoro::waitFor(link.engine.exchange(makeRequest(CommandFrames::readCurrentMode())));
    ASSERT_TRUE(reply.isOk()) << reply.error().toStdString();
    // The payload is the reply frame without its first two bytes. The checksum at the end stays
    // on, so the data 0, 3, 9 come back as four bytes.
    const QByteArray expected = FakeProcessor::replyFrame(devicetest::bytes({ 0, 3, 9 })).mid(2);
    EXPECT_EQ(reply.value(), expected);
    // The report puts 0x01 and the length 9 in front of the nine-byte frame. The last byte is the
    // sum of the eight frame bytes before it, modulo 256: 254 + 9 + 3 * 35 + 9 + 2 * 35 = 447, and
    // 447 - 256 = 191, or 0xBF.
    EXPECT_EQ(link.processor.reports().front(),
        devicetest::bytes({ 0x01, 0x09, 0xFE, 0x09, 0x23, 0x23, 0x23, 0x09, 0x23, 0x23, 0xBF }));
}

TEST(RequestEngine, FailedExchangesCarryTheirErrorText)
{
    const QByteArray good = FakeProcessor::replyFrame(devicetest::bytes({ 0, 1 }));
    QByteArray badChecksum = good;
    // One more than the right checksum can never match, and the conversion back to char lets 255
    // wrap to 0.
    badChecksum[badChecksum.size() - 1] = char(quint8(badChecksum.back()) + 1);
    using Items = std::vector<FakeProcessor::ReadItem>;
    struct Case
    {
        const char *name;
        Items replies;
        bool withChecksum;
        std::optional<QString> writeError;
        QString error;
    };
    // A nullopt item is a read that yields nothing. The raw reports start with 1 and the number of
    // frame bytes, so 1, 2, 254, 2 holds a frame of just 254 and 2, with nothing behind them to
    // serve as payload.
    const Case cases[] = {
        { "no reply", { std::nullopt }, true, {}, QStringLiteral("bytes is null") },
        // Reassembly only ever starts a frame at 254, so a reply with another start byte is
        // no reply at all; DeviceFrame's own test covers "invalid frame".
        { "no start byte", { devicetest::bytes({ 1, 3, 0x10, 5, 1 }) }, true, {},
            QStringLiteral("bytes is null") },
        { "bad checksum", { makeReport(badChecksum) }, true, {}, QStringLiteral("checksum error") },
        { "reply without payload", { devicetest::bytes({ 1, 2, 254, 2 }) }, false, {},
            QStringLiteral("respFrame.payload is null") },
        { "host write failure", {}, true, QStringLiteral("Operation timed out"),
            QStringLiteral("Other(\"Operation timed out\")") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        const Items replies = c.replies;
        link.processor.setResponder([replies](const QByteArray &) { return replies; });
        // The host's write error comes back wrapped in Other("..."), the form that
        // cli::readableError() takes apart.
        link.processor.setWriteError(c.writeError);
        // Without the engine's checksum the request carries its own, as the probe does.
        auto request = makeRequest(c.withChecksum
                ? CommandFrames::readCurrentMode()
                : DeviceFrame(CommandFrames::readCurrentMode()).serialize());
        request->withChecksum = c.withChecksum;
        const Payload reply = QCoro::waitFor(link.engine.exchange(request));
        ASSERT_FALSE(reply.isOk());
        EXPECT_EQ(reply.error(), c.error);

        // The engine carries on: the next exchange is handled normally.
        link.processor.setWriteError(std::nullopt);
        link.processor.setResponder(answerWith(devicetest::bytes({ 0, 4 })));
        const Payload next
            = QCoro::waitFor(link.engine.exchange(makeRequest(CommandFrames::readCurrentMode())));
        ASSERT_TRUE(next.isOk()) << next.error().toStdString();
        EXPECT_TRUE(next.value().has_value());
    }
}

TEST(RequestEngine, IdleLinkGetsAKeepAliveEveryTickAndReadsNothingForIt)
{
    auto clock = std::make_shared<ManualClock>();
    // With a tick of 50 ms and a silence limit of one hour, only ticks can cause keep-alives here.
    // 49 ms and then 1 ms make the first tick due exactly; the eleven that follow take 50 ms each.
    Link link({ 50ms, std::chrono::hours(1), clock });
    // Nothing before the first tick is due.
    clock->advance(49ms);
    EXPECT_TRUE(link.engine.isIdle());
    for (int tick = 1; tick <= 12; ++tick) {
        clock->advance(tick == 1 ? 1ms : 50ms);
        // The keep-alive has to be finished before the clock moves on, because a tick that finds
        // the link busy is dropped and the count would fall behind.
        ASSERT_TRUE(waitUntil([&] {
            return link.processor.keepAliveCount() == tick && link.engine.isIdle();
        })) << "tick "
            << tick;
    }
    EXPECT_EQ(link.processor.keepAliveCount(), 12);
    EXPECT_EQ(link.processor.readCount(), 0);
    for (const QByteArray &r : link.processor.reports())
        EXPECT_EQ(r, devicetest::bytes({ 1, 1, 255 }));
}

TEST(RequestEngine, NoTickKeepAlivesWhileSuspendedOrBusy)
{
    auto clock = std::make_shared<ManualClock>();
    Link link({ 30ms, std::chrono::hours(1), clock }, answerWith(devicetest::bytes({ 0, 1 })));
    {
        const HeartbeatSuspension outer = link.engine.suspendHeartbeat();
        {
            const HeartbeatSuspension inner = link.engine.suspendHeartbeat();
        }
        // Suspensions nest: the inner end does not re-enable keep-alives.
        EXPECT_FALSE(link.engine.heartbeatEnabled());
        clock->advance(300ms);
        // Ten ticks passed and none of them queued anything.
        EXPECT_TRUE(link.engine.isIdle());
    }
    EXPECT_TRUE(link.engine.heartbeatEnabled());

    // A tick that finds an exchange on the link is dropped, not queued behind it.
    auto sender = link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
    // exchange() has begun its work before it returns the task, so the engine is already busy when
    // the clock moves and the 30 ms tick falls into the exchange.
    ASSERT_FALSE(link.engine.isIdle());
    clock->advance(30ms);
    ASSERT_TRUE(QCoro::waitFor(sender).isOk());
    ASSERT_TRUE(settled(link));
    EXPECT_EQ(link.processor.trafficLog(), QStringLiteral("R9"));

    clock->advance(30ms);
    ASSERT_TRUE(
        waitUntil([&] { return link.processor.keepAliveCount() == 1 && link.engine.isIdle(); }));
    EXPECT_EQ(link.processor.trafficLog(), QStringLiteral("R9 K"));
}

TEST(RequestEngine, KeepAliveGoesAheadOfARequestAfterSilence)
{
    auto clock = std::make_shared<ManualClock>();
    Link link({ std::chrono::hours(1), 100ms, clock }, answerWith(devicetest::bytes({ 0, 1 })));
    const auto readMode = [&link] {
        return QCoro::waitFor(link.engine.exchange(makeRequest(CommandFrames::readCurrentMode())))
            .isOk();
    };
    // Right after selection the link is fresh, and exactly the silence is not yet too much.
    ASSERT_TRUE(readMode());
    clock->advance(100ms);
    ASSERT_TRUE(readMode());
    // The silence is not counted from the read at 100 ms: at 101 ms a keep-alive goes ahead,
    // although the last exchange is only 1 ms old on this clock. That keep-alive starts the count
    // anew, so the read after it goes out alone.
    clock->advance(1ms);
    ASSERT_TRUE(readMode());
    ASSERT_TRUE(readMode());
    EXPECT_EQ(link.processor.trafficLog(), QStringLiteral("R9 R9 K R9 R9"));

    // Not while keep-alives are suspended.
    clock->advance(250ms);
    // The suspension has to last until the inner coroutine has finished, not just until it first
    // waits. The 250 ms are well past the limit of 100 ms, so without it a K would show up in the
    // log.
    const QString suspended = QCoro::waitFor(
        link.engine.withHeartbeatSuspended<QString>([&link]() -> QCoro::Task<QString> {
            const Payload reply
                = co_await link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
            co_return reply.isOk() ? QStringLiteral("ok") : reply.error();
        }));
    EXPECT_EQ(suspended, QStringLiteral("ok"));
    EXPECT_TRUE(link.engine.heartbeatEnabled());
    EXPECT_EQ(link.processor.trafficLog(), QStringLiteral("R9 R9 K R9 R9 R9"));
}

TEST(RequestEngine, BurstOfWritesToOneFieldEndsWithTheLastValue)
{
    Link link(quietTiming(), answerWith(devicetest::bytes({ 0 })));
    QSignalSpy done(&link.engine, &RequestEngine::requestDone);
    // The loop does not return to the event loop between writes. Value 0 is under way, and each
    // later value takes the place of the one waiting before it, which leaves two requests to
    // finish: 0 and 49.
    for (int value = 0; value < 50; ++value)
        link.engine.writeField(wordField("music.volume", 0, 1, value));
    ASSERT_TRUE(
        waitUntil([&] { return link.engine.pendingWriteCount() == 0 && done.count() == 2; }));
    ASSERT_TRUE(settled(link));
    const std::vector<QByteArray> frames = link.processor.frames();
    // The first value goes out at once; the 48 in between are replaced by the last.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(writtenWord(frames.front()), 0);
    EXPECT_EQ(writtenWord(frames.back()), 49);
    EXPECT_FALSE(link.processor.sawInterleaving());
}

TEST(RequestEngine, RequestsWaitTheirTurnInsteadOfBeingDropped)
{
    Link link(quietTiming(), [](const QByteArray &frame) {
        // Each reply echoes the request's command code, so answers can be told apart.
        return FakeProcessor::replyReports(devicetest::bytes({ 0, quint8(frame.at(1)) }));
    });
    // Writes to two fields and explicit requests, all submitted in one step.
    std::vector<QCoro::Task<Payload>> senders;
    for (int i = 0; i < 5; ++i) {
        link.engine.writeField(wordField("music.volume", 0, 1, i));
        link.engine.writeField(wordField("mic1.volume", 1, 1, 100 + i));
        senders.push_back(link.engine.exchange(makeRequest(CommandFrames::readCurrentMode())));
    }
    for (auto &sender : senders) {
        const Payload reply = QCoro::waitFor(sender);
        ASSERT_TRUE(reply.isOk()) << reply.error().toStdString();
        ASSERT_TRUE(reply.value().has_value());
        EXPECT_EQ(quint8(reply.value()->at(1)), 9);
    }
    ASSERT_TRUE(waitUntil([&] { return link.engine.pendingWriteCount() == 0; }));
    ASSERT_TRUE(settled(link));
    int lastMusic = -1;
    int lastMic = -1;
    int reads = 0;
    // Byte 1 is the command code and byte 3 the menu, which tells reads from writes and music
    // (menu 0) from the microphone (menu 1). Values in between may be replaced while they wait, so
    // only the last one of each field is certain: 4 and 104.
    for (const QByteArray &frame : link.processor.frames()) {
        if (quint8(frame.at(1)) == 9)
            ++reads;
        else if (quint8(frame.at(3)) == 0)
            lastMusic = writtenWord(frame);
        else
            lastMic = writtenWord(frame);
    }
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(lastMusic, 4);
    EXPECT_EQ(lastMic, 104);
    EXPECT_FALSE(link.processor.sawInterleaving());
}

TEST(RequestEngine, WritesUseTheModeWhenSentAndSlotsStaySeparate)
{
    Link link(quietTiming(), answerWith(devicetest::bytes({ 0 })));
    link.engine.setDeviceMode(3);
    link.engine.writeField(wordField("system.mode", 10, 4, 3));
    link.engine.writeFieldToSlot(wordField("speaker.eq.1", 11, 2, 7), 1);
    link.engine.writeFieldToSlot(wordField("speaker.eq.1", 11, 2, 8), 2);
    // The two speaker writes name the same field, but as their slots differ neither replaces the
    // other. With the mode write that makes three frames.
    ASSERT_TRUE(waitUntil([&] { return link.processor.frames().size() == 3; }));
    const auto frames = link.processor.frames();
    // Byte 2 is the mode: 3 from setDeviceMode() for the plain write, 1 and 2 from the slot
    // argument for the others. The first eight bytes add up to 283, and 283 - 256 = 27 gives the
    // closing 1b.
    EXPECT_EQ(frames[0].toHex(' '), QByteArray("fe 00 03 0a 04 09 00 03 1b"));
    EXPECT_EQ(quint8(frames[1].at(2)), 1);
    EXPECT_EQ(quint8(frames[2].at(2)), 2);
    EXPECT_EQ(writtenWord(frames[2]), 8);
}

TEST(RequestEngine, AwaitedWriteAndLiveWritesKeepTheNewestValueLast)
{
    Link link(quietTiming(), answerWith(devicetest::bytes({ 0 })));
    link.engine.setDeviceMode(2);
    // The read keeps the link busy, so the three writes queue up behind it. The awaited 2 is newer
    // and takes the place of the waiting 1, while the 3 is sent on its own after it: the awaited
    // write is not replaced.
    auto busy = link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
    link.engine.writeField(wordField("music.volume", 0, 1, 1));
    auto awaited = link.engine.sendFieldWrite(wordField("music.volume", 0, 1, 2), 2);
    link.engine.writeField(wordField("music.volume", 0, 1, 3));
    ASSERT_TRUE(QCoro::waitFor(awaited).isOk());
    ASSERT_TRUE(
        waitUntil([&] { return link.engine.pendingWriteCount() == 0 && link.engine.isIdle(); }));
    EXPECT_TRUE(QCoro::waitFor(busy).isOk());
    std::vector<int> written;
    for (const QByteArray &frame : link.processor.frames()) {
        if (quint8(frame.at(1)) == CommandFrames::WriteParameter)
            written.push_back(writtenWord(frame));
    }
    EXPECT_EQ(written, (std::vector<int> { 2, 3 }));
}

TEST(RequestEngine, UnansweredWriteIsSentOnceMore)
{
    Link link;
    int asked = 0;
    std::mutex mutex;
    link.processor.setResponder([&](const QByteArray &) {
        const std::lock_guard lock(mutex);
        return ++asked == 1 ? std::vector<FakeProcessor::ReadItem> { std::nullopt }
                            : FakeProcessor::replyReports(devicetest::bytes({ 0 }));
    });
    QSignalSpy failed(&link.engine, &RequestEngine::fieldWriteFailed);
    link.engine.writeField(wordField("music.volume", 0, 1, 42));
    ASSERT_TRUE(waitUntil([&] { return link.processor.frames().size() == 2; }));
    ASSERT_TRUE(settled(link));
    const auto frames = link.processor.frames();
    // The repeat is the same frame byte for byte. It carries the value itself and not a step, so
    // the field ends at 42 even if the first frame had arrived and only its answer was lost.
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(link.engine.unsentWrites().isEmpty());
}

TEST(RequestEngine, WriteFailingTwiceIsReportedUntilTheFieldIsWrittenAgain)
{
    Link link;
    link.processor.setResponder(
        [](const QByteArray &) { return std::vector<FakeProcessor::ReadItem> { std::nullopt }; });
    QSignalSpy failed(&link.engine, &RequestEngine::fieldWriteFailed);
    link.engine.writeField(wordField("music.volume", 0, 1, 42));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("music.volume"));
    EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("bytes is null"));
    // Two frames but one signal: the first failure only leads to the repeat, and the report comes
    // when that has failed as well.
    EXPECT_EQ(link.processor.frames().size(), 2u);
    EXPECT_EQ(link.engine.unsentWrites(), QStringList { QStringLiteral("music.volume") });

    link.processor.setResponder(answerWith(devicetest::bytes({ 0 })));
    link.engine.writeField(wordField("music.volume", 0, 1, 43));
    ASSERT_TRUE(waitUntil([&] { return link.processor.frames().size() == 3; }));
    ASSERT_TRUE(settled(link));
    EXPECT_EQ(writtenWord(link.processor.frames().back()), 43);
    EXPECT_TRUE(link.engine.unsentWrites().isEmpty());
    EXPECT_EQ(failed.count(), 1);
}

TEST(RequestEngine, AcknowledgedAwaitedWriteClearsAnEarlierFailureOfItsField)
{
    Link link;
    link.processor.setResponder(
        [](const QByteArray &) { return std::vector<FakeProcessor::ReadItem> { std::nullopt }; });
    QSignalSpy failed(&link.engine, &RequestEngine::fieldWriteFailed);
    link.engine.writeField(wordField("music.volume", 0, 1, 42));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    const QStringList listed { QStringLiteral("music.volume") };

    // A failed awaited write, or one to another mode, settles nothing.
    const Payload unanswered
        = QCoro::waitFor(link.engine.sendFieldWrite(wordField("music.volume", 0, 1, 43), 0));
    EXPECT_FALSE(unanswered.isOk());
    EXPECT_EQ(link.engine.unsentWrites(), listed);
    link.processor.setResponder(answerWith(devicetest::bytes({ 0 })));
    // The failed write went to mode 0, the engine's mode as long as none has been set. An
    // acknowledgement for mode 5 says nothing about mode 0, so the entry stays until the field is
    // acknowledged there.
    ASSERT_TRUE(
        QCoro::waitFor(link.engine.sendFieldWrite(wordField("music.volume", 0, 1, 44), 5)).isOk());
    EXPECT_EQ(link.engine.unsentWrites(), listed);

    const Payload acknowledged
        = QCoro::waitFor(link.engine.sendFieldWrite(wordField("music.volume", 0, 1, 45), 0));
    ASSERT_TRUE(acknowledged.isOk());
    EXPECT_TRUE(acknowledged.value().has_value());
    EXPECT_TRUE(link.engine.unsentWrites().isEmpty());
}

TEST(RequestEngine, ConfirmedWriteTellsAnAnswerFromAnOutcomeThatStaysUnknown)
{
    using Items = std::vector<FakeProcessor::ReadItem>;
    const Items lost { std::nullopt };
    const Items answered = FakeProcessor::replyReports(devicetest::bytes({ 0 }));
    QByteArray spoiled = FakeProcessor::replyFrame(devicetest::bytes({ 0 }));
    // Flipping the lowest bit always changes the byte, so the frame is complete but its checksum
    // cannot match.
    spoiled[spoiled.size() - 1] = char(quint8(spoiled.back()) ^ 1);
    const Items badChecksum { makeReport(spoiled) };
    using Status = WriteOutcome::Status;
    struct Case
    {
        const char *name;
        std::vector<Items> answers; // per attempt
        Status status;
        QString error;
        size_t frames;
    };
    // The last attempt decides the error: a lost answer followed by a bad checksum ends as
    // "checksum error". Failed does not mean that the field is unchanged, since the frame went out
    // and the processor may have taken it. NotSent, checked at the end, is the status for a write
    // that had no link to go to.
    const Case cases[] = {
        { "answered", { answered }, Status::Acknowledged, {}, 1 },
        { "first answer lost", { lost, answered }, Status::Acknowledged, {}, 2 },
        { "both answers lost", { lost, lost }, Status::Failed, QStringLiteral("bytes is null"), 2 },
        { "lost, then a bad checksum", { lost, badChecksum }, Status::Failed,
            QStringLiteral("checksum error"), 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        // An atomic cannot be copied, so it is held by a shared_ptr; copies of the lambda then
        // share one count of attempts. An attempt beyond the script gets an empty list, and the
        // number of frames below would show it.
        auto attempt = std::make_shared<std::atomic<size_t>>(0);
        const std::vector<Items> answers = c.answers;
        link.processor.setResponder([answers, attempt](const QByteArray &) {
            const size_t at = (*attempt)++;
            return at < answers.size() ? answers[at] : Items {};
        });
        QSignalSpy failed(&link.engine, &RequestEngine::fieldWriteFailed);
        const WriteOutcome outcome = QCoro::waitFor(
            link.engine.writeFieldConfirmed(wordField("music.volume", 0, 1, 42), 3));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.acknowledged(), c.status == Status::Acknowledged);
        EXPECT_EQ(outcome.error, c.error);
        const std::vector<QByteArray> frames = link.processor.frames();
        ASSERT_EQ(frames.size(), c.frames);
        EXPECT_EQ(frames.front(), frames.back());
        EXPECT_EQ(quint8(frames.front().at(2)), 3);
        const bool listed = c.status == Status::Failed;
        EXPECT_EQ(link.engine.unsentWrites(),
            listed ? QStringList { QStringLiteral("music.volume") } : QStringList {});
        EXPECT_EQ(failed.count(), listed ? 1 : 0);
    }

    RequestEngine unlinked(quietTiming());
    const WriteOutcome notSent
        = QCoro::waitFor(unlinked.writeFieldConfirmed(wordField("music.volume", 0, 1, 42), 3));
    EXPECT_EQ(notSent.status, Status::NotSent);
    EXPECT_FALSE(notSent.acknowledged());
}

TEST(RequestEngine, LongOperationWithOnlyInterimRepliesRunsOutOfTime)
{
    Link link;
    const QByteArray interim = makeReport(FakeProcessor::replyFrame(devicetest::bytes({ 255, 0 })));
    // None of the 400 replies is a final one, so they keep the exchange going without completing
    // it, and its end has to come from the limit of 150 ms.
    link.processor.setResponder([interim](const QByteArray &) {
        return std::vector<FakeProcessor::ReadItem>(400, interim);
    });
    auto request = makeRequest(CommandFrames::saveMode(1), 150);
    request->longOperation = true;
    auto sender = link.engine.exchange(request);
    // The flag is up as soon as exchange() hands back its task, and it has to come down again even
    // when the operation ends by running out of time.
    EXPECT_TRUE(link.engine.longOperation());
    const Payload reply = QCoro::waitFor(sender);
    // Not an error: the failure value, as when a sender's wait runs out.
    ASSERT_TRUE(reply.isOk());
    EXPECT_FALSE(reply.value().has_value());
    EXPECT_TRUE(request->timedOut);
    EXPECT_FALSE(link.engine.longOperation());
}

TEST(RequestEngine, NewSelectionCompletesWaitingRequestsAsNotSent)
{
    Link link(quietTiming(), answerWith(devicetest::bytes({ 0, 1 })));
    auto first = link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
    auto second = link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
    // Selecting nullptr leaves the engine without a link. The first request is already under way,
    // yet it ends without a value like the waiting one, not with the "bytes is null" of a lost
    // reply.
    QCoro::waitFor(link.engine.selectDeviceIo(nullptr));
    const Payload a = QCoro::waitFor(first);
    const Payload b = QCoro::waitFor(second);
    // Neither raises an error; both give the failure value.
    ASSERT_TRUE(a.isOk());
    ASSERT_TRUE(b.isOk());
    EXPECT_FALSE(a.value().has_value());
    EXPECT_FALSE(b.value().has_value());
    EXPECT_FALSE(link.engine.hasLink());
    EXPECT_FALSE(link.engine.submitRequest(makeRequest(CommandFrames::readCurrentMode())));
}

TEST(RequestEngine, LinkClosedBehindTheEnginesBackReleasesWaitingSenders)
{
    Link link(quietTiming(), answerWith(devicetest::bytes({ 0, 1 })));
    auto first = link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
    auto second = link.engine.exchange(makeRequest(CommandFrames::readCurrentMode()));
    // The disconnect is started but not awaited here, so both senders are still waiting while the
    // link goes down. Its task is kept and awaited further down, before the link goes out of
    // scope.
    auto closing = link.io->disconnect();
    // The exchange on the link when it closed finds nothing to read.
    const Payload a = QCoro::waitFor(first);
    ASSERT_FALSE(a.isOk());
    EXPECT_EQ(a.error(), QStringLiteral("bytes is null"));
    // The one still waiting is never sent.
    const Payload b = QCoro::waitFor(second);
    ASSERT_TRUE(b.isOk());
    EXPECT_FALSE(b.value().has_value());
    QCoro::waitFor(closing);
    // The first, too, found the link closed by the time its stale input had been looked for.
    EXPECT_TRUE(link.processor.frames().empty());
}

TEST(RequestEngine, EngineDestroyedMidExchangeCompletesTheSender)
{
    FakeProcessor processor(answerWith(devicetest::bytes({ 0, 1 })));
    // The processor and the bridge are declared before the engine and so outlive it, as the device
    // I/O is given a pointer to the bridge.
    host::HostBridge bridge(processor.installer());
    auto engine = std::make_unique<RequestEngine>(quietTiming());
    ASSERT_TRUE(QCoro::waitFor(engine->selectDeviceIo(
        std::make_shared<HidDeviceIo>(&bridge, FakeProcessor::kDeviceId, 1, 2))));
    auto sender = DeviceCommands::readCurrentMode(engine.get());
    // The engine goes while the sender is suspended inside an exchange. The sender must therefore
    // finish without using the engine again, and it reports an empty value, as for a request that
    // was never sent.
    engine.reset();
    const Result<std::optional<int>> mode = QCoro::waitFor(sender);
    ASSERT_TRUE(mode.isOk());
    EXPECT_FALSE(mode.value().has_value());
    // The sender was released when the look for stale input under way came back; the abandoned
    // exchange wrote nothing after it, so no host call is left for the bridge to outlive.
    EXPECT_EQ(processor.hostCallCount(), 1);
    EXPECT_EQ(processor.readCount(), 1);
    EXPECT_TRUE(processor.frames().empty());
}

TEST(RequestEngine, PasswordBytesNeverReachTheLog)
{
    // Installed before the link is made, so that lines logged during the selection are caught too.
    LogCapture log;
    Link link;
    link.processor.setResponder(
        [](const QByteArray &) { return std::vector<FakeProcessor::ReadItem> { std::nullopt }; });
    const Result<bool> verified
        = QCoro::waitFor(DeviceCommands::verifyPassword(&link.engine, 0, QStringLiteral("9731")));
    ASSERT_FALSE(verified.isOk());
    EXPECT_EQ(verified.error(), QStringLiteral("bytes is null"));
    const QString text = log.text();
    // This line proves that the command was logged at all; without it the two checks for absence
    // would also pass on an empty log. They look for the digits 9, 7, 3, 1 as hex bytes and for
    // the start of the frame.
    EXPECT_TRUE(text.contains(QStringLiteral("PasswordCommand [(hidden)]"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("09 07 03 01"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("fe 08"))) << text.toStdString();

    // The request's own copy of the digits is wiped once the exchange ends.
    auto request = makeRequest(*CommandFrames::verifyPassword(0, QStringLiteral("9731")));
    request->sensitive = true;
    // Whatever the answer, the digits must be gone afterwards.
    [[maybe_unused]] const auto outcome = QCoro::waitFor(link.engine.exchange(request));
    // The wiped copy keeps its length and holds only zeros. It can be seen here because the test
    // shares the request object with the engine.
    EXPECT_EQ(request->send, QByteArray(request->send.size(), '\0'));
    EXPECT_EQ(request->describe(), QStringLiteral("request [(hidden)]"));
}

// A reply carries no echo of its request: one that comes after its request timed out must not
// be taken for the reply to the next request. The late reply either reaches the link before
// the next request goes out (it is owed, and dropped then) or only after (its shape tells it
// apart, when it can).
TEST(RequestEngine, LateReplyIsNeverTakenForTheNextRequestsReply)
{
    using Items = std::vector<FakeProcessor::ReadItem>;
    // Block 0 has 130 bytes and the others 136, so the length tells block 0 from block 1, but not
    // block 1 from block 2.
    const auto blockReply = [](int block, char fill) {
        const int size = block == 0 ? 130 : 136;
        return FakeProcessor::replyReports(QByteArray(size, fill));
    };
    const Items status = FakeProcessor::replyReports(devicetest::bytes({ 0, 83 }));
    const auto readBlock = [](int block) {
        auto request = makeRequest(CommandFrames::readModeBlock(0, quint8(block)));
        // accepts describes the replies that can belong to this request. A frame of another shape
        // is dropped and counted as mismatched, and reading goes on.
        request->accepts = ReplyShapes::block(block);
        return request;
    };
    const auto writeParameter = [] {
        auto request = makeRequest(CommandFrames::writeParameter(0, wordField("m", 0, 1, 7)));
        request->accepts = ReplyShapes::status();
        return request;
    };
    const auto cat = [](Items a, const Items &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case
    {
        const char *name;
        std::function<std::shared_ptr<DeviceRequest>()> first, second;
        Items firstItems; // what the reads yield after the first request: it times out
        Items secondItems; // what they yield after the second
        QByteArray secondPayload; // expected reply data of the second; empty: no answer
        int lateDropped, mismatched;
    };
    const QByteArray block2(136, 'b');
    // The leading nullopt in firstItems makes the first request time out. What follows it is ready
    // before the second request goes out and is counted in lateDropped. A stale reply in
    // secondItems comes only after the second request, where its shape alone can give it away, and
    // is counted in mismatched.
    const Case cases[] = {
        // mic1 and mic3 have blocks of the same length: only the owed count tells them apart.
        { "same shape, arrives before the next request", [&] { return readBlock(1); },
            [&] { return readBlock(2); }, cat({ std::nullopt }, blockReply(1, 'a')),
            blockReply(2, 'b'), block2, 1, 0 },
        { "write after a timed-out write, its own reply lost", writeParameter, writeParameter,
            cat({ std::nullopt }, status), {}, {}, 1, 0 },
        // A status reply cannot be a block; it is dropped and the block's own reply read.
        { "other shape, arrives after the next request", writeParameter,
            [&] { return readBlock(0); }, { std::nullopt }, cat(status, blockReply(0, 'c')),
            QByteArray(130, 'c'), 0, 1 },
        // A block cannot be a write's status: the write is not acknowledged by it.
        { "block arriving during a lost write", [&] { return readBlock(1); }, writeParameter,
            { std::nullopt }, blockReply(1, 'a'), {}, 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        auto calls = std::make_shared<std::atomic<int>>(0);
        const Items firstItems = c.firstItems;
        const Items secondItems = c.secondItems;
        link.processor.setResponder([=](const QByteArray &) {
            const int call = (*calls)++;
            return call == 0 ? firstItems : call == 1 ? secondItems : Items {};
        });
        const Payload first = QCoro::waitFor(link.engine.exchange(c.first()));
        ASSERT_FALSE(first.isOk());
        EXPECT_EQ(first.error(), QStringLiteral("bytes is null"));

        const Payload second = QCoro::waitFor(link.engine.exchange(c.second()));
        if (c.secondPayload.isEmpty()) {
            ASSERT_FALSE(second.isOk()) << "taken as answered by a stale reply";
            EXPECT_EQ(second.error(), QStringLiteral("bytes is null"));
        } else {
            ASSERT_TRUE(second.isOk()) << second.error().toStdString();
            ASSERT_TRUE(second.value().has_value());
            // The payload ends in its checksum byte, which is cut off before the data are
            // compared.
            EXPECT_EQ(second.value()->chopped(1), c.secondPayload);
        }
        // Two frames for two requests: with attempts left at its default, neither a time-out nor a
        // dropped reply may lead to a resend.
        EXPECT_EQ(link.processor.frames().size(), 2u);
        const EngineCounters counters = link.engine.counters();
        EXPECT_EQ(counters.lateDropped, c.lateDropped);
        EXPECT_EQ(counters.mismatched, c.mismatched);
        EXPECT_EQ(counters.resends, 0);
    }
}

TEST(RequestEngine, FramesWaitingBeforeARequestAreDrained)
{
    Link link;
    using Items = std::vector<FakeProcessor::ReadItem>;
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The first request is answered twice (a duplicated datagram); the spare copy waits.
    link.processor.setResponder([calls](const QByteArray &frame) {
        const Items reply
            = FakeProcessor::replyReports(devicetest::bytes({ 9, quint8(frame.at(2)) }));
        Items items = reply;
        if ((*calls)++ == 0)
            items.insert(items.end(), reply.begin(), reply.end());
        return items;
    });
    const auto readMode = [&link](quint8 marker) {
        auto request = makeRequest(CommandFrames::readCurrentMode());
        // The engine adds the checksum later, so changing a byte here does not spoil the frame.
        // The responder returns this byte as the second one of its reply, which ties each answer
        // to its request.
        request->send[2] = char(marker);
        return QCoro::waitFor(link.engine.exchange(request));
    };
    const Payload first = readMode(1);
    ASSERT_TRUE(first.isOk());
    EXPECT_EQ(quint8(first.value()->at(1)), 1);
    const Payload second = readMode(2);
    ASSERT_TRUE(second.isOk());
    // Had the spare copy still been waiting, it would have been read first and given marker 1
    // here. It has the right shape and a good checksum, so only draining before the write removes
    // it.
    EXPECT_EQ(quint8(second.value()->at(1)), 2);
    EXPECT_EQ(link.engine.counters().drained, 1);
    EXPECT_FALSE(link.processor.sawInterleaving());
}

// Repeatable requests are sent again after no usable reply, each time after the owed reply
// had its chance to arrive; others are sent once.
TEST(RequestEngine, RepeatableRequestsAreSentAgainAfterNoUsableReply)
{
    using Items = std::vector<FakeProcessor::ReadItem>;
    const Items answered = FakeProcessor::replyReports(devicetest::bytes({ 9, 4 }));
    QByteArray spoiled = FakeProcessor::replyFrame(devicetest::bytes({ 9, 4 }));
    spoiled[spoiled.size() - 1] = char(quint8(spoiled.back()) ^ 1);
    const Items badChecksum { makeReport(spoiled) };
    const Items lost { std::nullopt };
    struct Case
    {
        const char *name;
        int attempts;
        std::vector<Items> answers; // per attempt
        QString outcome; // "ok" or the error
        int frames;
    };
    // attempts counts the first sending too, so 3 attempts mean 3 frames and 2 resends. The row
    // "lost three times" has an answer ready for a fourth attempt, which must not be made.
    const Case cases[] = {
        { "lost twice, answered", 3, { lost, lost, answered }, QStringLiteral("ok"), 3 },
        { "bad checksum, answered", 3, { badChecksum, answered }, QStringLiteral("ok"), 2 },
        { "lost three times", 3, { lost, lost, lost, answered }, QStringLiteral("bytes is null"),
            3 },
        { "not repeatable", 1, { lost, answered }, QStringLiteral("bytes is null"), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        auto attempt = std::make_shared<std::atomic<size_t>>(0);
        const std::vector<Items> answers = c.answers;
        link.processor.setResponder([answers, attempt](const QByteArray &) {
            const size_t at = (*attempt)++;
            return at < answers.size() ? answers[at] : Items {};
        });
        auto request = makeRequest(CommandFrames::readCurrentMode());
        request->accepts = ReplyShapes::currentMode();
        request->attempts = c.attempts;
        const Payload reply = QCoro::waitFor(link.engine.exchange(request));
        EXPECT_EQ(reply ? QStringLiteral("ok") : reply.error(), c.outcome);
        EXPECT_EQ(int(link.processor.frames().size()), c.frames);
        EXPECT_EQ(link.engine.counters().resends, c.frames - 1);
    }
}
