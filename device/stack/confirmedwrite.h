#pragma once

#include "device/engine/fieldwrite.h"
#include "device/engine/requestengine.h"
#include "device/result.h"

#include <QCoroTask>
#include <QPointer>

namespace device {

// The outcome of one awaited single-parameter write and how many times it went out.
struct ConfirmedWrite
{
    Result<void> result = Result<void>::ok();
    int attempts = 0;
};

// An awaited single-parameter write whose outcome is known: sent through the engine's
// sendFieldWrite, and once more when it gets no usable answer, as the write channel does (the
// value is absolute, so a repeat that lands twice is harmless). Ok only when the processor
// answered; otherwise the last error, or "the processor did not answer" when the write could
// not be sent or its outcome stayed unknown. UI thread.
[[nodiscard]] QCoro::Task<ConfirmedWrite> writeConfirmed(
    QPointer<RequestEngine> engine, FieldWrite field, int mode);

} // namespace device
