#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace device {

// The outcome of a device operation: a value, or an error carrying the link's own text
// ("bytes is null", "checksum error", a host error …). Errors travel as values so that no
// exception ever crosses a coroutine boundary.
template<typename T> class [[nodiscard]] Result
{
public:
    // An empty result counts as failed; it only exists so results can be stored and awaited.
    Result() = default;
    static Result ok(T value) { return Result(std::move(value), {}); }
    static Result fail(QString error) { return Result(std::nullopt, std::move(error)); }

    [[nodiscard]] bool isOk() const { return m_value.has_value(); }
    explicit operator bool() const { return isOk(); }
    // Reading the value of a failed result is a programming error, stopped here rather than
    // read from an empty optional.
    [[nodiscard]] const T &value() const { return checked(), *m_value; }
    T &value() { return checked(), *m_value; }
    [[nodiscard]] const QString &error() const { return m_error; }

private:
    void checked() const
    {
        if (!m_value)
            qFatal("device::Result::value() of a failed result: %s", qUtf8Printable(m_error));
    }

    Result(std::optional<T> value, QString error)
        : m_value(std::move(value))
        , m_error(std::move(error))
    { }

    std::optional<T> m_value;
    QString m_error = QStringLiteral("no result");
};

template<> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    static Result ok() { return { true, {} }; }
    static Result fail(QString error) { return { false, std::move(error) }; }

    [[nodiscard]] bool isOk() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    [[nodiscard]] const QString &error() const { return m_error; }

private:
    Result(bool ok, QString error)
        : m_ok(ok)
        , m_error(std::move(error))
    { }

    bool m_ok = false;
    QString m_error = QStringLiteral("no result");
};

} // namespace device
