/*
 * Tests the record debounce, the undo history and its panel layer in simulated time, so delays of
 * seconds end at known instants. A test moves the clock with advance(), the ticks that fall due
 * drive the debounce, and its callback takes a snapshot through functions the test supplied. Those
 * functions read and write plain test variables, which is where undo and redo show their effect. A
 * FakeTime must outlive every timer made from it, because a timer unregisters itself there when
 * destroyed.
 */
#include "model/eq/eqband.h"
#include "model/history/edithistory.h"
#include "model/history/panelhistory.h"
#include "model/history/recorddebounce.h"
#include "model/params/blockcodec.h"
#include "model/params/paramfield.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace model;
using namespace std::chrono_literals;

namespace {

// Simulated time shared by a clock and the timers that run on it; advancing it fires every
// tick that falls due, in order, as an event loop would.
class FakeTime
{
public:
    // Starts at 5000 rather than 0, so an absolute time and an elapsed time differ in these tests.
    std::chrono::milliseconds now { 5000 };

    // Repeats until stop() is called: a tick alone does not make it inactive. It registers its own
    // address with the FakeTime, so it must stay where it was created, which timer() ensures by
    // putting it on the heap.
    class Timer : public DebounceTimer
    {
    public:
        explicit Timer(FakeTime &time)
            : m_time(time)
        {
            m_time.m_timers.push_back(this);
        }
        // Without this, advance() would go on reading a destroyed timer.
        ~Timer() override { std::erase(m_time.m_timers, this); }

        void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
        {
            m_interval = interval;
            m_onTick = std::move(onTick);
            m_next = m_time.now + interval;
            m_active = true;
            ++starts;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        // Tells a timer that was armed again from one that was left running.
        int starts = 0;
        std::chrono::milliseconds m_interval { 0 };
        std::chrono::milliseconds m_next { 0 };
        std::function<void()> m_onTick;
        bool m_active = false;

    private:
        FakeTime &m_time;
    };

    std::unique_ptr<Timer> timer() { return std::make_unique<Timer>(*this); }
    RecordDebounce::Clock clock()
    {
        return [this] { return now; };
    }

    // With a 10 ms timer started at 5000, advance(20ms) ticks at 5010 and 5020 and ends at 5020,
    // since a tick exactly at the end still counts. Intervals must be above zero: each tick moves
    // m_next on by that amount, and the loop ends only when no active timer is due.
    void advance(std::chrono::milliseconds by)
    {
        const auto end = now + by;
        for (;;) {
            Timer *due = nullptr;
            // The search starts afresh after each tick because a callback may start or stop
            // timers. The comparison is strict, so on a tie the timer registered first goes first.
            for (Timer *t : m_timers)
                if (t->m_active && t->m_next <= end && (!due || t->m_next < due->m_next))
                    due = t;
            if (!due)
                break;
            // Both the clock and the next due time are set before the callback runs. The callback
            // then reads the tick's own time, and a start() it makes is not overwritten
            // afterwards.
            now = due->m_next;
            due->m_next += due->m_interval;
            due->m_onTick();
        }
        now = end;
    }

private:
    std::vector<Timer *> m_timers;
};

// A history over one integer: snapshots are its value as one byte.
struct Counter
{
    int value = 0;
    bool failSnapshot = false;
    // Filled by undo and redo in call order; taking a snapshot adds nothing here.
    std::vector<int> applied;
    std::vector<std::string> warnings;
    FakeTime time;

    // The returned history refers back to this object and its time, so it must be destroyed first.
    // The tests get that by declaring it after the Counter.
    std::unique_ptr<EditHistory> makeHistory()
    {
        return std::make_unique<EditHistory>(
            [this]() -> Result<EditHistory::Snapshot> {
                if (failSnapshot)
                    return Error { "field missing" };
                // The cast keeps the low eight bits, so test values must stay within 0 to 255.
                return EditHistory::Snapshot { static_cast<std::uint8_t>(value) };
            },
            [this](const EditHistory::Snapshot &s) {
                value = s.at(0);
                applied.push_back(value);
            },
            time.timer(), time.clock(), [this](const std::string &w) { warnings.push_back(w); });
    }
};

} // namespace

// The callback needs more than 1000 ms since the latest start and is checked on 10 ms ticks, so it
// comes at most 1010 ms after it. After a single start at 5000, the tick at 6000 sees exactly 1000
// ms and stays quiet, and the tick at 6010 fires.
TEST(RecordDebounce, FiresOnceAfterTheLatestStart)
{
    const struct
    {
        const char *what;
        std::chrono::milliseconds startEvery;
        int starts;
        std::chrono::milliseconds quietBefore; // none of these may fire
    } cases[] = {
        { "one start", 0ms, 1, 1000ms },
        { "every 500 ms for 5 s", 500ms, 11, 1000ms },
        { "every 999 ms", 999ms, 4, 1000ms },
        { "every 10 ms", 10ms, 50, 1000ms },
    };
    for (const auto &c : cases) {
        FakeTime time;
        int calls = 0;
        std::chrono::milliseconds firedAt { 0 };
        auto timer = time.timer();
        // Ownership moves into the debounce below; this pointer stays usable while that object
        // lives.
        FakeTime::Timer *raw = timer.get();
        RecordDebounce debounce(
            [&] {
                ++calls;
                firedAt = time.now;
            },
            std::move(timer), time.clock());
        std::chrono::milliseconds lastStart { 0 };
        for (int i = 0; i < c.starts; ++i) {
            // The first start has no gap before it, so 11 starts at 500 ms span 5 s.
            if (i > 0)
                time.advance(c.startEvery);
            lastStart = time.now;
            debounce.start();
        }
        EXPECT_EQ(raw->starts, 1) << c.what << ": one timer for the whole burst";
        EXPECT_EQ(raw->m_interval, 10ms) << c.what;
        // In the 999 ms case the last start is at 7997, off the 10 ms grid. This ends at 8997,
        // after the tick at 8990, and the next advance reaches the tick at 9000, 1003 ms after
        // that start.
        time.advance(c.quietBefore);
        EXPECT_EQ(calls, 0) << c.what;
        EXPECT_TRUE(debounce.isPending()) << c.what;
        time.advance(20ms);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_GT(firedAt - lastStart, 1000ms) << c.what;
        EXPECT_LE(firedAt - lastStart, 1010ms) << c.what;
        EXPECT_FALSE(debounce.isPending()) << c.what;
        time.advance(5s);
        EXPECT_EQ(calls, 1) << c.what;
    }
}

TEST(RecordDebounce, RestartsAfterFiringAndCancels)
{
    FakeTime time;
    int calls = 0;
    RecordDebounce debounce([&] { ++calls; }, time.timer(), time.clock());
    debounce.start();
    time.advance(2s);
    debounce.start();
    time.advance(2s);
    EXPECT_EQ(calls, 2);

    debounce.start();
    time.advance(500ms);
    // At 500 ms the call is still pending, so there is something to drop; the 2 s that follow
    // would otherwise bring a third call.
    debounce.cancel();
    time.advance(2s);
    EXPECT_EQ(calls, 2);
}

// With no timer to wait on, start() runs the callback before it returns.
TEST(RecordDebounce, WithoutTimerCallsBackAtOnce)
{
    int calls = 0;
    RecordDebounce debounce([&] { ++calls; }, nullptr);
    debounce.start();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(debounce.isPending());
}

TEST(EditHistory, KeepsFifteenAndNeverUndoesTheBaseline)
{
    Counter c;
    auto history = c.makeHistory();
    for (c.value = 1; c.value <= 16; ++c.value)
        history->addRecord();
    // The loop leaves value at 17, which was never recorded.
    c.value = 16;
    EXPECT_EQ(history->undoCount(), 15U);
    int undone = 0;
    // Snapshots 2 to 16 are kept, and the oldest has no predecessor to return to, so the fifteenth
    // undo() is refused and applies nothing.
    for (int i = 0; i < 15; ++i) {
        if (history->canUndo())
            ++undone;
        history->undo();
    }
    EXPECT_EQ(undone, 14);
    // Snapshot 1 fell out; snapshot 2 is the baseline.
    EXPECT_EQ(c.value, 2);
    EXPECT_EQ(c.applied.front(), 15);
    EXPECT_EQ(c.applied.size(), 14U);
    EXPECT_EQ(history->undoCount(), 1U);
    EXPECT_EQ(history->redoCount(), 14U);
}

// The undo count includes the snapshot now in effect. For 123uur the list is 1 2 3, the two undos
// apply 2 and then 1, and the redo applies 2, which leaves 1 2 on the undo side and 3 on the redo
// side.
TEST(EditHistory, UndoRedoSequences)
{
    const struct
    {
        const char *what;
        std::string ops; // digits record that value, u undo, r redo, x reset
        int value;
        std::vector<int> applied;
        std::size_t undo, redo;
    } cases[] = {
        { "empty history ignores undo and redo", "ur", 0, {}, 0, 0 },
        { "baseline alone", "1u", 1, {}, 1, 0 },
        { "undo then redo", "123uur", 2, { 2, 1, 2 }, 2, 1 },
        { "redo past the end does nothing", "12urr", 2, { 1, 2 }, 2, 0 },
        { "new record empties redo", "123uu4r", 4, { 2, 1 }, 2, 0 },
        { "reset forgets everything", "123ux5u", 5, { 2 }, 1, 0 },
    };
    for (const auto &tc : cases) {
        Counter c;
        auto history = c.makeHistory();
        for (const char op : tc.ops) {
            if (op >= '0' && op <= '9') {
                c.value = op - '0';
                history->addRecord();
            } else if (op == 'u') {
                history->undo();
            } else if (op == 'r') {
                history->redo();
            } else if (op == 'x') {
                history->reset();
            }
        }
        EXPECT_EQ(c.value, tc.value) << tc.what;
        EXPECT_EQ(c.applied, tc.applied) << tc.what;
        EXPECT_EQ(history->undoCount(), tc.undo) << tc.what;
        EXPECT_EQ(history->redoCount(), tc.redo) << tc.what;
    }
}

TEST(EditHistory, FailingSnapshotWarnsAndChangesNothing)
{
    Counter c;
    auto history = c.makeHistory();
    c.value = 1;
    history->addRecord();
    c.value = 2;
    history->addRecord();
    // Moves 2 to the redo list, so the failed record has something it could wrongly clear.
    history->undo();
    c.failSnapshot = true;
    history->addRecord();
    ASSERT_EQ(c.warnings.size(), 1U);
    EXPECT_NE(c.warnings.front().find("field missing"), std::string::npos);
    EXPECT_EQ(history->undoCount(), 1U);
    EXPECT_EQ(history->redoCount(), 1U) << "the redo list survives a failed snapshot";
    history->redo();
    EXPECT_EQ(c.value, 2);
}

TEST(EditHistory, RecordIsDebounced)
{
    Counter c;
    auto history = c.makeHistory();
    // record() every 500 ms for 5 s gives one snapshot, about a second after the last call.
    for (int i = 0; i <= 10; ++i) {
        c.value = i;
        history->record();
        c.time.advance(500ms);
    }
    EXPECT_EQ(history->undoCount(), 0U);
    EXPECT_TRUE(history->isRecordPending());
    // The last record() was at 10000 and the clock stands at 10500. This passes the tick at 11010,
    // which takes the snapshot while value is 10.
    c.time.advance(520ms);
    EXPECT_EQ(history->undoCount(), 1U);
    c.value = 42;
    history->undo();
    EXPECT_EQ(c.value, 42) << "the baseline is not undone";
    history->record();
    c.time.advance(2s);
    EXPECT_EQ(history->undoCount(), 2U);
    history->undo();
    EXPECT_EQ(c.value, 10);
}

TEST(EditHistory, ResetDropsAPendingRecord)
{
    Counter c;
    auto history = c.makeHistory();
    c.value = 1;
    history->record();
    c.time.advance(300ms);
    history->reset();
    c.value = 7;
    history->addRecord();
    // Long enough for the dropped record to have fired and shown up in the count.
    c.time.advance(3s);
    EXPECT_EQ(history->undoCount(), 1U);
}

namespace {

EqBand peq(std::int32_t frequency, std::int32_t gain)
{
    EqBand band;
    band.frequency = frequency;
    band.gain = gain;
    return band;
}

// A write-list field that is not a band: two bytes of a word.
SnapshotPart wordPart(int &word)
{
    // Both functions hold a reference, so the word must outlive the history. The high byte goes
    // first: 1010 becomes 3 and 242. The reader returns the number of bytes it used, or 0 with the
    // word unchanged when fewer than two are left.
    return {
        [&word](std::vector<std::uint8_t> &out) {
            out.push_back(static_cast<std::uint8_t>(word >> 8));
            out.push_back(static_cast<std::uint8_t>(word & 0xFF));
        },
        [&word](std::span<const std::uint8_t> bytes) -> std::size_t {
            if (bytes.size() < 2)
                return 0;
            word = bytes[0] << 8 | bytes[1];
            return 2;
        },
    };
}

} // namespace

TEST(PanelHistory, RestoresEveryFieldAndSendsOnTheNextLoopTurn)
{
    FakeTime time;
    std::vector<EqBand> bands = { peq(1010, 0), peq(10000, -30) };
    int hpfFreq = 197;
    int updates = 0;
    std::vector<std::function<void()>> posted;

    PanelHistoryOptions options;
    // Undo writes back into these very elements, so bands must not be resized while the history is
    // in use.
    options.fields
        = { PanelHistory::bandPart(bands[0]), PanelHistory::bandPart(bands[1]), wordPart(hpfFreq) };
    options.updateFrequencies = [&] { ++updates; };
    options.post = [&](std::function<void()> job) { posted.push_back(std::move(job)); };
    options.timer = time.timer();
    options.clock = time.clock();
    PanelHistory history(std::move(options));

    history.addRecord();
    const std::vector<EqBand> before = bands;
    bands[0].gain = 60;
    bands[0].setBypassed(true);
    bands[1].type = static_cast<int>(FilterType::HS);
    bands[1].sq = 70;
    hpfFreq = 1010;
    history.record();
    time.advance(1100ms);
    ASSERT_EQ(history.undoCount(), 2U);
    const std::vector<EqBand> after = bands;

    history.undo();
    EXPECT_EQ(bands, before);
    EXPECT_EQ(hpfFreq, 197);
    EXPECT_EQ(updates, 0) << "sending waits for the next turn of the event loop";
    ASSERT_EQ(posted.size(), 1U);
    // The test plays the event loop and runs the queued job by hand. The job stays in the list,
    // which is why the redo below brings the size to 2.
    posted.front()();
    EXPECT_EQ(updates, 1);

    history.redo();
    EXPECT_EQ(bands, after);
    EXPECT_EQ(hpfFreq, 1010);
    EXPECT_EQ(posted.size(), 2U);
}

TEST(PanelHistory, FieldThatCannotEncodeIsAFailedSnapshot)
{
    std::vector<std::string> warnings;
    EqBand band;
    PanelHistoryOptions options;
    // The second part has no functions at all. The band ahead of it does not save the snapshot,
    // which is dropped whole rather than kept in part.
    options.fields = { PanelHistory::bandPart(band), SnapshotPart {} };
    options.warn = [&](const std::string &w) { warnings.push_back(w); };
    PanelHistory history(std::move(options));
    history.addRecord();
    EXPECT_EQ(history.undoCount(), 0U);
    EXPECT_EQ(warnings.size(), 1U);
}

namespace {

// How a panel plugs its write list (parameter fields) into the history: the block codec.
SnapshotPart fieldPart(const FieldPtr &field)
{
    // The lambdas copy the shared pointer instead of referring to the argument, which can be a
    // temporary converted from a pointer to a concrete field type.
    return {
        [field](std::vector<std::uint8_t> &out) { encodeField(*field, out); },
        [field](std::span<const std::uint8_t> bytes) { return decodeField(bytes, *field); },
    };
}

} // namespace

TEST(PanelHistory, ParameterFieldsPassThroughTheirTableCodes)
{
    auto band = std::make_shared<EqField>(0, 3);
    auto hpf = std::make_shared<FrequencyField>(0, 40);
    band->value.frequency = 1010;
    band->value.q = 123; // typed, between table entries
    hpf->value = 197;

    PanelHistoryOptions options;
    options.fields = { fieldPart(band), fieldPart(hpf) };
    PanelHistory history(std::move(options));
    history.addRecord();
    band->value.gain = -80;
    band->value.q = 500;
    band->value.setBypassed(true);
    hpf->value = 10000;
    history.addRecord();

    history.undo();
    EXPECT_EQ(band->value.frequency, 1010);
    EXPECT_EQ(band->value.gain, 0);
    EXPECT_EQ(band->value.q, 126) << "Q comes back as the table entry it travels as";
    EXPECT_FALSE(band->value.isBypassed());
    EXPECT_EQ(hpf->value, 197);

    history.redo();
    EXPECT_EQ(band->value.gain, -80);
    // 500 is itself a table entry, so unlike 123 it returns unchanged.
    EXPECT_EQ(band->value.q, 500);
    EXPECT_TRUE(band->value.isBypassed());
    EXPECT_EQ(hpf->value, 10000);
}
