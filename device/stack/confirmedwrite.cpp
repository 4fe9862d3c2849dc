/*
 * Sends one field write up to twice, stopping at the first answer.
 */
#include "device/stack/confirmedwrite.h"

namespace device {

QCoro::Task<ConfirmedWrite> writeConfirmed(
    QPointer<RequestEngine> engine, FieldWrite field, int mode)
{
    constexpr int kAttempts = 2;
    ConfirmedWrite outcome;
    // Stands when the engine is already gone and the loop never runs; attempts then stays 0.
    outcome.result = Result<void>::fail(QStringLiteral("the processor did not answer"));
    for (int attempt = 1; attempt <= kAttempts && engine; ++attempt) {
        outcome.attempts = attempt;
        // The field is not moved, because a second attempt needs it intact.
        const Result<std::optional<QByteArray>> reply
            = co_await engine->sendFieldWrite(field, mode);
        if (reply && reply.value()) {
            outcome.result = Result<void>::ok();
            break;
        }
        outcome.result = Result<void>::fail(
            reply ? QStringLiteral("the processor did not answer") : reply.error());
    }
    co_return outcome;
}

} // namespace device
