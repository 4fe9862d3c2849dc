// A panel's edit history on the Qt event loop: debounced recording, undo and redo over the
// panel's write list, and the deferred send.
#include "model/params/fieldcopy.h"
#include "model/params/parametertree.h"
#include "ui/eq/eqhistory.h"
#include "ui/eq/qtdebouncetimer.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A timer the test ticks by hand.
class ManualTimer final : public model::DebounceTimer
{
public:
    // Only stores the callback, which runs from tick(). A second start() replaces the callback and
    // the interval.
    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
    {
        m_interval = interval;
        m_onTick = std::move(onTick);
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // Runs the callback at most once per call, and not at all after stop(). The callback may
    // itself call stop(), since that only clears a flag and leaves the running function alone.
    void tick()
    {
        if (m_active && m_onTick)
            m_onTick();
    }
    std::chrono::milliseconds interval() const { return m_interval; }

private:
    std::function<void()> m_onTick;
    std::chrono::milliseconds m_interval { 0 };
    bool m_active = false;
};

// A history over the music section with a timer and clock under the test's control. The history is
// declared last, so it is destroyed first, while the tree, the fields and the context it was given
// still exist.
struct MusicHistory
{
    MusicHistory()
    {
        auto timer = std::make_unique<ManualTimer>();
        // The raw pointer is taken before the timer is moved into the history, which then owns it;
        // it is valid as long as the history lives.
        manual = timer.get();
        fields = model::listWriteFields(*tree.section("music"));
        history = ui::createPanelHistory(
            fields, [this] { ++sends; }, &context, std::move(timer), [this] { return now; });
    }

    // Returns a reference into the tree, so assigning through it edits the very field that the
    // history records and restores.
    model::EqBand &band(int position)
    {
        return tree.fieldAs<model::EqField>("music.eq." + std::to_string(position))->value;
    }
    std::int32_t &hpf() { return tree.fieldAs<model::ValueField>("music.hpfFreq")->value; }

    // Moves the clock on, ticking the timer every 10 ms as the event loop would.
    void advance(std::chrono::milliseconds by)
    {
        for (auto end = now + by; now < end;) {
            // The clock moves before the tick, so the callback sees the new time. 500 ms makes 50
            // ticks.
            now += 10ms;
            manual->tick();
        }
    }

    model::ParameterTree tree = model::createParameterTree();
    std::vector<model::FieldPtr> fields;
    QObject context;
    ManualTimer *manual = nullptr;
    std::chrono::milliseconds now { 100000 };
    int sends = 0;
    std::unique_ptr<model::PanelHistory> history;
};

} // namespace

TEST(PanelHistoryWiring, RecordingEveryHalfSecondGivesOneSnapshotASecondAfterTheLastCall)
{
    MusicHistory h;
    for (int i = 0; i <= 10; ++i) { // every 500 ms for 5 s
        if (i > 0)
            h.advance(500ms);
        // Each call starts the one-second wait afresh, and calls 500 ms apart never let it run
        // out.
        h.history->record();
        EXPECT_EQ(h.history->undoCount(), 0u) << i;
    }
    EXPECT_EQ(h.manual->interval(), 10ms);
    const auto last = h.now;
    h.advance(1000ms);
    EXPECT_EQ(h.history->undoCount(), 0u); // exactly one second is not yet "more than"
    h.advance(10ms);
    EXPECT_EQ(h.history->undoCount(), 1u);
    EXPECT_EQ(h.now - last, 1010ms);
    // The timer stops once the snapshot is taken, so the three quiet seconds that follow add no
    // second one.
    EXPECT_FALSE(h.manual->isActive());
    h.advance(3000ms);
    EXPECT_EQ(h.history->undoCount(), 1u);
}

TEST(PanelHistoryWiring, UndoAndRedoRestoreTheWriteListAndSendOnTheNextLoopTurn)
{
    MusicHistory h;
    ASSERT_FALSE(h.fields.empty());
    // addRecord() takes its snapshot at once, without the timer. The first one is the state that
    // undo can go back to.
    h.history->addRecord(); // baseline
    h.band(0).gain = 30;
    h.band(0).q = 123; // travels as the code of 1.26
    h.band(3).setBypassed(true);
    h.hpf() = 1010;
    h.history->addRecord();

    h.history->undo();
    // The fields are already restored when undo() returns; only the send waits.
    EXPECT_EQ(h.band(0).gain, 0);
    EXPECT_EQ(h.band(0).q, 100);
    EXPECT_FALSE(h.band(3).isBypassed());
    EXPECT_EQ(h.hpf(), 100);
    EXPECT_EQ(h.sends, 0); // not inside undo()
    QCoreApplication::processEvents();
    EXPECT_EQ(h.sends, 1);

    h.history->redo();
    EXPECT_EQ(h.band(0).gain, 30);
    // The snapshot holds q as its table code, so 123 comes back from redo as 126 and not as the
    // value typed in.
    EXPECT_EQ(h.band(0).q, 126);
    EXPECT_TRUE(h.band(3).isBypassed());
    EXPECT_EQ(h.hpf(), 1010);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.sends, 2);

    h.history->redo(); // nothing left to redo
    h.history->undo();
    h.history->undo(); // the baseline stays
    QCoreApplication::processEvents();
    EXPECT_EQ(h.band(0).gain, 0);
    // Of these three calls only the first undo changes anything, so the count rises from 2 to 3.
    EXPECT_EQ(h.sends, 3);
}

TEST(PanelHistoryWiring, NoSendAfterThePanelIsGone)
{
    int sends = 0;
    // The context is held separately so that it can be destroyed before the history, as when a
    // panel closes.
    auto context = std::make_unique<QObject>();
    model::ParameterTree tree = model::createParameterTree();
    auto history = ui::createPanelHistory(
        model::listWriteFields(*tree.section("mic1")), [&sends] { ++sends; }, context.get());
    history->addRecord();
    tree.fieldAs<model::EqField>("mic1.eq.0")->value.gain = -50;
    history->addRecord();
    history->undo();
    // undo() has queued a send for the next loop turn. Destroying its context drops that call,
    // while the restored gain stays.
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(tree.fieldAs<model::EqField>("mic1.eq.0")->value.gain, 0);
}

TEST(PanelHistoryWiring, QtTimerTicksUntilStopped)
{
    ui::QtDebounceTimer timer;
    int ticks = 0;
    timer.start(5ms, [&] {
        // The timer is stopped from inside its own callback, on the third tick.
        if (++ticks == 3)
            timer.stop();
    });
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, 2000));
    // Thirty milliseconds are six more intervals, enough for a timer that was still running to
    // push the count past 3.
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
}
