/*
 * Keeps timed copies of the engine's running totals, one from construction and one per
 * requestDone, and reports recent growth by subtracting an older copy from the newest. Window
 * arithmetic uses the monotonic clock, so a change of the system time cannot distort it.
 */
#include "device/engine/linkhealth.h"

#include "device/engine/requestengine.h"

namespace device {

namespace {

LinkHealth::Clocks systemClocks()
{
    return { [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch());
            },
        [] { return QDateTime::currentDateTime(); } };
}

} // namespace

LinkHealth::LinkHealth(RequestEngine *engine, QObject *parent)
    : LinkHealth(engine, systemClocks(), parent)
{ }

LinkHealth::LinkHealth(RequestEngine *engine, Clocks clocks, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_clocks(std::move(clocks))
{
    if (!m_engine)
        return;
    // The starting sample makes the first exchange measurable and leaves out whatever the engine
    // had counted before.
    m_samples.push_back({ m_clocks.monotonic(), m_engine->counters() });
    connect(m_engine, &RequestEngine::requestDone, this, [this] {
        if (m_engine)
            record(m_engine->counters());
    });
}

void LinkHealth::record(const EngineCounters &counters)
{
    const std::chrono::milliseconds now = m_clocks.monotonic();
    m_lastExchange = m_clocks.wall();
    m_samples.push_back({ now, counters });
    // Keep one sample from before the window, the base the minute's growth is measured from.
    while (m_samples.size() > 2 && m_samples[1].at <= now - kWindow)
        m_samples.pop_front();
    Q_EMIT updated();
}

// Reads the clock afresh, so the figures fall to zero without new traffic: once the newest sample
// is itself kWindow old, it serves as both ends of the subtraction.
LinkHealth::Minute LinkHealth::lastMinute() const
{
    if (m_samples.size() < 2)
        return {};
    const std::chrono::milliseconds now = m_clocks.monotonic();
    // The base: the newest sample at or before the window's start, else the oldest kept.
    const Sample *base = &m_samples.front();
    for (const Sample &sample : m_samples) {
        // Samples are in time order, so the first one inside the window ends the search.
        if (sample.at > now - kWindow)
            break;
        base = &sample;
    }
    const EngineCounters &from = base->counters;
    const EngineCounters &to = m_samples.back().counters;
    // If lateDropped went from 2 to 3 and mismatched from 1 to 3, the second figure is 3.
    return { to.resends - from.resends,
        (to.lateDropped - from.lateDropped) + (to.mismatched - from.mismatched),
        (to.timeouts - from.timeouts) + (to.owedGivenUp - from.owedGivenUp) };
}

} // namespace device
