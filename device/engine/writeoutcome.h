#pragma once

#include <QString>

namespace device {

// What became of one awaited single-parameter write. Only Acknowledged means that the
// processor answered; a write whose answer never came is Failed (with the last attempt's error
// text) or NotSent, never taken for success.
struct WriteOutcome
{
    enum class Status {
        Acknowledged, // the processor answered the write
        Failed, // no usable answer to any attempt; error holds the last attempt's text
        NotSent, // no link, or the link went before the write reached it
    };

    Status status = Status::NotSent;
    QString error;
    // How many times the write went out (a resend counts).
    int attempts = 0;

    [[nodiscard]] bool acknowledged() const { return status == Status::Acknowledged; }

    static WriteOutcome acknowledgedOutcome(int attempts)
    {
        return { Status::Acknowledged, {}, attempts };
    }
    static WriteOutcome failed(QString text, int attempts)
    {
        return { Status::Failed, std::move(text), attempts };
    }
    static WriteOutcome notSent() { return { Status::NotSent, {}, 0 }; }
};

} // namespace device
