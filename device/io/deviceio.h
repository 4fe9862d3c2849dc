#pragma once

#include "device/result.h"

#include <QByteArray>
#include <QCoroTask>

namespace device {

// Time-out of a read that only looks for input already waiting (the request engine does so
// before every request). 1 ms is the shortest every transport accepts. Nearly always nothing
// is there, so its time-out is no news: transports do not report it as a failure.
constexpr int kPollTimeoutMs = 1;

// One transport to the processor: sends and receives link reports [1, n, data …]. Owned by
// the request engine (through a shared pointer that every running exchange also holds); used
// on the UI thread only.
class DeviceIo
{
public:
    virtual ~DeviceIo() = default;

    [[nodiscard]] virtual bool isConnected() const = 0;
    // Opens the transport; returns whether it is open afterwards.
    virtual QCoro::Task<bool> connect() = 0;
    virtual QCoro::Task<> disconnect() = 0;
    // One incoming report, waiting at most timeoutMs; an empty array means nothing arrived.
    // A failure that the transport reports to its caller comes back as the host's error text.
    virtual QCoro::Task<Result<QByteArray>> read(int timeoutMs) = 0;
    // Sends one report. The time-out is the caller's wish; the host applies its own limits.
    virtual QCoro::Task<Result<void>> write(QByteArray report, int timeoutMs) = 0;
    // Whether a failed read's error only says that nothing arrived in time (a transport that
    // reports time-outs as errors rather than as an empty read).
    [[nodiscard]] virtual bool isReadTimeout(const QString &readError) const
    {
        Q_UNUSED(readError)
        return false;
    }
};

} // namespace device
