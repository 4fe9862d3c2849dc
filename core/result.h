#pragma once

#include "core/localtext.h"

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace core {

// A failure's text, for returning from a function whose result is a Result: `return Error { … }`.
// Code outside Qt (the model layer) composes its texts as UTF-8 std::string, with file names as
// the system gives them; bytes that are not UTF-8 are kept as textOfLocalBytes() escapes them.
struct Error
{
    Error() = default;
    explicit Error(QString text)
        : message(std::move(text))
    { }
    explicit Error(const std::string &utf8)
        : message(textOfLocalBytes(utf8))
    { }
    explicit Error(const char *utf8)
        : message(textOfLocalBytes(utf8))
    { }

    QString message;
};

namespace detail {

template<typename E> QString errorText(const E &error)
{
    if constexpr (std::same_as<E, QString>)
        return error;
    else
        return error.text();
}

} // namespace detail

// The value of an operation that can fail, or the error that prevented it, carrying the
// program's exact text. Errors travel as values so that no exception crosses a coroutine or a
// layer. The error is its text (QString) unless callers must also react to its kind: then E is a
// small error type with a text() (the socket layer's host::SocketError).
//
// Made with ok()/fail(), or, where a function returns one, from the value itself or from an
// Error { text } (an E of its own kind when E is not the text). A default-made result counts as
// failed ("no result"); it exists so that results can be declared before they are assigned.
template<typename T, typename E = QString> class [[nodiscard]] Result
{
    static constexpr bool kTextError = std::same_as<E, QString>;

public:
    Result() requires kTextError : m_state(std::in_place_index<0>, QStringLiteral("no result")) { }
    Result(T value)
        : m_state(std::in_place_index<1>, std::move(value))
    { }
    Result(Error error) requires kTextError
        : m_state(std::in_place_index<0>, std::move(error.message))
    { }
    Result(E error) requires(!kTextError && !std::same_as<E, T>)
        : m_state(std::in_place_index<0>, std::move(error))
    { }

    static Result ok(T value) { return Result(std::move(value)); }
    static Result fail(E error) { return Result(Failed {}, std::move(error)); }

    [[nodiscard]] bool isOk() const { return m_state.index() == 1; }
    explicit operator bool() const { return isOk(); }

    // Reading the value of a failed result is a programming error, stopped here rather than
    // left to whatever std::get would throw through a coroutine.
    T &value() & { return checked(), std::get<1>(m_state); }
    [[nodiscard]] const T &value() const & { return checked(), std::get<1>(m_state); }
    T &&value() && { return checked(), std::get<1>(std::move(m_state)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    // Equal when both hold equal values or both failed with equal errors (tests compare
    // whole replies this way).
    friend bool operator==(const Result &a,
        const Result &b) requires std::equality_comparable<T> && std::equality_comparable<E>
    {
        return a.m_state == b.m_state;
    }

    // An empty text when the result holds a value; for any other E, asking a successful
    // result for its error is a programming error.
    [[nodiscard]] const E &error() const
    {
        if (isOk()) {
            if constexpr (kTextError) {
                static const QString none;
                return none;
            } else {
                qFatal("core::Result::error() of a successful result");
            }
        }
        return std::get<0>(m_state);
    }

private:
    struct Failed
    {
    };
    Result(Failed, E error)
        : m_state(std::in_place_index<0>, std::move(error))
    { }

    void checked() const
    {
        if (!isOk()) {
            qFatal("core::Result::value() of a failed result: %s",
                qUtf8Printable(detail::errorText(std::get<0>(m_state))));
        }
    }

    std::variant<E, T> m_state;
};

// The outcome of an operation that yields nothing but can fail.
template<typename E> class [[nodiscard]] Result<void, E>
{
    static constexpr bool kTextError = std::same_as<E, QString>;

public:
    Result() requires kTextError : m_error(QStringLiteral("no result")) { }
    Result(Error error) requires kTextError : m_error(std::move(error.message)) { }
    Result(E error) requires(!kTextError)
        : m_error(std::move(error))
    { }

    static Result ok() { return Result(Succeeded {}); }
    static Result fail(E error)
    {
        Result failed { Succeeded {} };
        failed.m_error = std::move(error);
        return failed;
    }

    [[nodiscard]] bool isOk() const { return !m_error.has_value(); }
    explicit operator bool() const { return isOk(); }

    [[nodiscard]] const E &error() const
    {
        if (isOk()) {
            if constexpr (kTextError) {
                static const QString none;
                return none;
            } else {
                qFatal("core::Result::error() of a successful result");
            }
        }
        return *m_error;
    }

    friend bool operator==(const Result &a, const Result &b) requires std::equality_comparable<E>
    {
        return a.m_error == b.m_error;
    }

private:
    struct Succeeded
    {
    };
    explicit Result(Succeeded) { }

    std::optional<E> m_error;
};

} // namespace core
