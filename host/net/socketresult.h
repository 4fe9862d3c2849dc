#pragma once

#include "host/net/socketerror.h"

#include <optional>
#include <utility>

namespace host {

// A value of the socket layer or the error that prevented it.
template<typename T> class SocketResult
{
public:
    SocketResult(T value)
        : m_value(std::move(value))
    { }
    SocketResult(SocketError error)
        : m_error(std::move(error))
    { }

    explicit operator bool() const { return m_value.has_value(); }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    // Only meaningful when there is no value.
    [[nodiscard]] const SocketError &error() const { return m_error; }

private:
    std::optional<T> m_value;
    SocketError m_error = SocketError::described(QStringLiteral("no error"));
};

} // namespace host
