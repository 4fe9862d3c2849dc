#pragma once

#include "device/engine/asyncevent.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace device {

constexpr int kDefaultRequestTimeoutMs = 800;

// One command exchange, created by its sender and shared with the engine until the exchange
// ends. The engine fills recv or err, marks it done and sets event; UI thread only.
struct DeviceRequest
{
    // Request frame without the engine's final checksum byte.
    QByteArray send;
    // The engine appends the frame checksum and checks the reply's; false only for keep-alives.
    bool withChecksum = true;
    // Each report read of the reply; for a long operation, the whole exchange.
    int timeout = kDefaultRequestTimeoutMs;
    // Keep reading through empty reads (answered with keep-alives) and replies led by 255
    // until another reply arrives or the time-out passes (SaveMode).
    bool longOperation = false;
    // The frame carries secrets (typed password digits): its bytes never reach a log, an error
    // or a dump, and they are wiped once the exchange ends.
    bool sensitive = false;
    // Name for diagnostics ("ReadCurrentMode").
    QString name;
    // Whether a reply payload can be the answer to this request. One that cannot is a late
    // reply to an earlier request: the engine drops it and reads on. Null accepts any reply.
    std::function<bool(const QByteArray &payload)> accepts;
    // Times the engine sends the request when no usable reply comes (no reply in time, or one
    // that fails its checks); more than 1 only where repeating the request is harmless.
    int attempts = 1;

    AsyncEvent event;
    // Reply payload: reply data followed by the reply's checksum byte.
    std::optional<QByteArray> recv;
    std::optional<QString> err;

    bool done = false;
    // The engine stopped before the exchange ran, or the sender gave it up while it waited.
    bool cancelled = false;
    // A long operation whose time-out passed without a final reply.
    bool timedOut = false;
    // The exchange failed because no reply came within the time-out: an empty read, or a read
    // that the transport reports as timed out. Reads may be asked once more on it.
    bool noReply = false;
    // The last attempt's reply came but could not be used ("checksum error", "invalid frame",
    // "respFrame.payload is null").
    bool unusableReply = false;
    // Times the request was sent.
    int attemptsMade = 0;

    [[nodiscard]] bool isKeepAlive() const;
    // Name and bytes for logs; "(hidden)" in place of the bytes of a sensitive request.
    [[nodiscard]] QString describe() const;
};

} // namespace device
