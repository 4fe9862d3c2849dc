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

    [[nodiscard]] bool acknowledged() const { return status == Status::Acknowledged; }

    static WriteOutcome acknowledgedOutcome() { return { Status::Acknowledged, {} }; }
    static WriteOutcome failed(QString text) { return { Status::Failed, std::move(text) }; }
    static WriteOutcome notSent() { return { Status::NotSent, {} }; }
};

} // namespace device
