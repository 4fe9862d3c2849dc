/*
 * Waits by polling: start() stamps the time, and a repeating timer runs check() every 10 ms until
 * the latest stamp is old enough, then stops and calls back once.
 */
#include "model/history/recorddebounce.h"

#include <utility>

namespace model {

RecordDebounce::RecordDebounce(
    std::function<void()> callback, std::unique_ptr<DebounceTimer> timer, Clock clock)
    : m_callback(std::move(callback))
    , m_timer(std::move(timer))
    , m_clock(clock ? std::move(clock) : Clock(&RecordDebounce::steadyClock))
{ }

RecordDebounce::~RecordDebounce()
{
    if (m_timer)
        m_timer->stop();
}

void RecordDebounce::start()
{
    m_lastStart = m_clock();
    if (!m_timer) {
        if (m_callback)
            m_callback();
        return;
    }
    // A running timer is left alone, since the new stamp alone extends the wait: calls at 0 and
    // 600 ms give one callback, at the first check after 1600 ms.
    if (!m_timer->isActive())
        m_timer->start(kCheckInterval, [this] { check(); });
}

void RecordDebounce::cancel()
{
    if (m_timer)
        m_timer->stop();
}

bool RecordDebounce::isPending() const
{
    return m_timer && m_timer->isActive();
}

std::chrono::milliseconds RecordDebounce::steadyClock()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void RecordDebounce::check()
{
    // A gap of exactly 1000 ms still waits.
    if (m_clock() - m_lastStart <= kQuietTime)
        return;
    // Stop first: the callback may start() again, which must arm a fresh wait.
    m_timer->stop();
    if (m_callback)
        m_callback();
}

} // namespace model
