#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace model {

// A failure carried as a value: the system's own error text, shown or logged as it stands.
struct Error
{
    std::string message;
};

// The value of an operation that can fail, or its error text. Errors cross layers this way;
// nothing in the model layer throws past its own functions.
template<typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    Result(Error error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }

    [[nodiscard]] bool isOk() const { return m_state.index() == 0; }
    explicit operator bool() const { return isOk(); }

    // Reading the value of a failed result is a programming error, stopped here rather than
    // left to whatever std::get would throw through a coroutine.
    T &value() & { return checked(), std::get<0>(m_state); }
    [[nodiscard]] const T &value() const & { return checked(), std::get<0>(m_state); }
    T &&value() && { return checked(), std::get<0>(std::move(m_state)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    // Empty when the result holds a value.
    [[nodiscard]] const std::string &error() const
    {
        static const std::string none;
        return isOk() ? none : std::get<1>(m_state).message;
    }

private:
    void checked() const
    {
        if (!isOk()) {
            std::fprintf(stderr, "model::Result::value() of a failed result: %s\n",
                std::get<1>(m_state).message.c_str());
            std::abort();
        }
    }

    std::variant<T, Error> m_state;
};

template<> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error.message))
    { }

    [[nodiscard]] bool isOk() const { return !m_error.has_value(); }
    explicit operator bool() const { return isOk(); }

    [[nodiscard]] const std::string &error() const
    {
        static const std::string none;
        return m_error ? *m_error : none;
    }

private:
    std::optional<std::string> m_error;
};

} // namespace model
