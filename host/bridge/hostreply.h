#pragma once

#include "host/ioerror.h"
#include "host/json.h"

#include <QString>

namespace host {

// Exactly one per host command call: a JSON result or an error text.
class HostReply
{
public:
    HostReply() = default;

    static HostReply ok(Json value = nullptr) { return { true, std::move(value), {} }; }
    static HostReply fail(QString error) { return { false, nullptr, std::move(error) }; }
    static HostReply fail(const IoError &error) { return fail(error.render()); }

    [[nodiscard]] bool isOk() const { return m_ok; }
    [[nodiscard]] const Json &value() const { return m_value; }
    [[nodiscard]] const QString &error() const { return m_error; }

    friend bool operator==(const HostReply &, const HostReply &) = default;

private:
    HostReply(bool ok, Json value, QString error)
        : m_ok(ok)
        , m_value(std::move(value))
        , m_error(std::move(error))
    { }

    bool m_ok = false;
    Json m_value;
    QString m_error = QStringLiteral("no reply");
};

// Byte arrays cross the bridge as arrays of numbers 0 … 255.
Json bytesToJson(const QByteArray &bytes);

} // namespace host
