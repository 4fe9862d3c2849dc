#pragma once

#include "device/engine/enginecounters.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace device {

class RequestEngine;

// The link's health as an installer reads it: when the last exchange ended, and how many
// requests were sent again and how many replies came late or never within the last minute.
// Samples the engine's counters after every request it handled. UI thread only; the engine may
// go first.
class LinkHealth : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kWindow { 60 };

    struct Minute
    {
        int resends = 0;
        int late = 0; // late replies dropped and replies read out of turn
        int lost = 0; // exchanges without a reply in time and owed replies that never came
    };

    // A monotonic clock and the wall clock; tests give their own.
    struct Clocks
    {
        std::function<std::chrono::milliseconds()> monotonic;
        std::function<QDateTime()> wall;
    };

    explicit LinkHealth(RequestEngine *engine, QObject *parent = nullptr);
    LinkHealth(RequestEngine *engine, Clocks clocks, QObject *parent = nullptr);

    // When the last exchange ended (wall clock); nothing before the first.
    [[nodiscard]] std::optional<QDateTime> lastExchange() const { return m_lastExchange; }
    // What the counters grew by within the last minute.
    [[nodiscard]] Minute lastMinute() const;

    // One handled request with the counters as they stand after it (the engine's requestDone).
    void record(const EngineCounters &counters);

Q_SIGNALS:
    void updated();

private:
    struct Sample
    {
        std::chrono::milliseconds at;
        EngineCounters counters;
    };

    QPointer<RequestEngine> m_engine;
    Clocks m_clocks;
    std::optional<QDateTime> m_lastExchange;
    // The oldest sample at or before the window's start, then every later one.
    std::deque<Sample> m_samples;
};

} // namespace device
