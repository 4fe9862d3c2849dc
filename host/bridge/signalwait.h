#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace host {

// Awaits the first emission of a signal, at most `limit` long, and resumes its coroutine once,
// from a queued call on the waiting thread. Used in place of QCoro 0.8's qCoro(object, signal
// [, timeout]), whose awaiter is hooked to the signal through a queued connection and only
// disconnects once its slot runs: a signal emitted twice in one turn, or emitted just before
// the time-out fires, leaves a second queued call to the awaiter after its coroutine went on
// and freed it (it then resumes whatever occupies that memory), and an object destroyed during
// the wait takes the time-out with it, so the coroutine never resumes.
//
// Here every hook is tied to an anchor object owned by the awaiter: once the awaiter goes
// (the coroutine went on, or its frame was destroyed), nothing queued for it runs. The first
// of emission, time-out and destruction of the object wins; the others do nothing.
// The result is the signal's arguments (Result built from them), or nullopt after the time-out
// or when the object is gone. Same thread as the object only.
template<typename Result> class SignalWait
{
public:
    template<typename T, typename Signal>
    SignalWait(T *object, Signal signal, std::optional<std::chrono::milliseconds> limit)
        : m_state(std::make_unique<State>())
    {
        State *state = m_state.get();
        if (!object) {
            state->finished = true;
            return;
        }
        if constexpr (std::is_same_v<Result, std::tuple<>>) {
            // Takes none of the signal's arguments (QTimer::timeout has a private one).
            state->emitted = QObject::connect(
                object, signal, &state->anchor, [state] { state->finish(Result()); },
                Qt::DirectConnection);
        } else {
            state->emitted = QObject::connect(
                object, signal, &state->anchor,
                [state](const auto &...args) { state->finish(Result(args...)); },
                Qt::DirectConnection);
        }
        state->destroyed = QObject::connect(
            object, &QObject::destroyed, &state->anchor, [state] { state->finish(std::nullopt); },
            Qt::DirectConnection);
        if (limit) {
            state->timer.setSingleShot(true);
            state->timer.setInterval(*limit);
            QObject::connect(&state->timer, &QTimer::timeout, &state->anchor,
                [state] { state->finish(std::nullopt); });
            state->timer.start();
        }
    }
    // Moving keeps the hooks: they refer to the state, which stays where it is.
    SignalWait(SignalWait &&) noexcept = default;
    SignalWait &operator=(SignalWait &&) noexcept = default;
    SignalWait(const SignalWait &) = delete;
    SignalWait &operator=(const SignalWait &) = delete;
    ~SignalWait() = default;

    [[nodiscard]] bool await_ready() const noexcept
    {
        return m_state->finished && !m_state->resumePending;
    }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { m_state->waiter = waiter; }
    std::optional<Result> await_resume() { return std::move(m_state->result); }

private:
    struct State
    {
        // Declared first so that it goes last: its going cancels every hook below.
        QObject anchor;
        QTimer timer;
        QMetaObject::Connection emitted;
        QMetaObject::Connection destroyed;
        std::optional<Result> result;
        std::coroutine_handle<> waiter;
        bool finished = false;
        bool resumePending = false;

        void finish(std::optional<Result> outcome)
        {
            if (finished)
                return;
            finished = true;
            result = std::move(outcome);
            QObject::disconnect(emitted);
            QObject::disconnect(destroyed);
            timer.stop();
            // Resumed from the event loop, never from inside the emitter.
            resumePending = true;
            QMetaObject::invokeMethod(
                &anchor,
                [this] {
                    resumePending = false;
                    if (const std::coroutine_handle<> next = std::exchange(waiter, {}))
                        next.resume();
                },
                Qt::QueuedConnection);
        }
    };

    std::unique_ptr<State> m_state;
};

// co_await host::signalWait<bool>(object, &Object::changed, 100ms): the first emission's
// argument, or nullopt after 100 ms or once the object is gone. Result std::tuple<> for a signal
// without arguments.
template<typename Result, typename T, typename Signal>
SignalWait<Result> signalWait(
    T *object, Signal signal, std::optional<std::chrono::milliseconds> limit = std::nullopt)
{
    return SignalWait<Result>(object, signal, limit);
}

} // namespace host
