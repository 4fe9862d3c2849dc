/*
 * Moves whole frames over a transport that carries small reports. Outgoing bytes are cut into
 * pieces and written in order. Incoming reports go through a FrameAssembler that lives for one
 * readFrame() call, so a partial frame is not kept for the next call.
 */
#include "device/protocol/reportio.h"

#include "device/protocol/frameassembler.h"

namespace device {

QByteArray makeReport(const QByteArray &data)
{
    QByteArray report;
    report.reserve(data.size() + 2);
    report.append(char(1));
    // The count is a single byte; writeReports() stays within it by passing at most 60 bytes.
    report.append(char(data.size()));
    report.append(data);
    return report;
}

QCoro::Task<Result<void>> writeReports(std::shared_ptr<DeviceIo> io, QByteArray bytes)
{
    // The test for at == 0 lets empty input in once, which sends [1, 0]. 130 bytes go out as 60,
    // 60 and 10.
    for (qsizetype at = 0; at < bytes.size() || at == 0; at += kMaxReportData) {
        const Result<void> written
            = co_await io->write(makeReport(bytes.mid(at, kMaxReportData)), kReportWriteTimeoutMs);
        if (!written)
            co_return written;
        if (bytes.isEmpty())
            break;
    }
    co_return Result<void>::ok();
}

QCoro::Task<Result<QByteArray>> readFrame(std::shared_ptr<DeviceIo> io, int timeoutMs)
{
    FrameAssembler assembler;
    for (int reports = 0; reports < kMaxReportsPerFrame; ++reports) {
        Result<QByteArray> report = co_await io->read(timeoutMs);
        if (!report)
            co_return report;
        // The time-out applies to each report, not to the frame, and silence in mid-frame discards
        // the pieces gathered so far.
        if (report.value().isEmpty())
            co_return Result<QByteArray>::ok({});
        if (assembler.feed(report.value()) == FrameAssembler::Step::Complete)
            co_return Result<QByteArray>::ok(assembler.frame());
    }
    co_return Result<QByteArray>::ok({});
}

} // namespace device
