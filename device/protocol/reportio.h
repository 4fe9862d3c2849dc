#pragma once

#include "device/io/deviceio.h"
#include "device/result.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>

namespace device {

constexpr int kMaxReportData = 60;
constexpr int kReportWriteTimeoutMs = 1000;
// Reports one readFrame call reads at most, so that a processor streaming keep-alive reports
// or empty pieces cannot hold the link for ever.
constexpr int kMaxReportsPerFrame = 64;

// [1, n, data] from at most 60 data bytes; reports are not padded.
QByteArray makeReport(const QByteArray &data);

// Writes bytes as one report, or as consecutive 60-byte pieces (the last may be shorter),
// each awaited before the next; the first failed write ends it with the host's error.
QCoro::Task<Result<void>> writeReports(std::shared_ptr<DeviceIo> io, QByteArray bytes);

// Reads reports until one reply frame is complete. An empty array means nothing came within
// the time-out (or the first report held no frame start); an error is a transport failure.
QCoro::Task<Result<QByteArray>> readFrame(std::shared_ptr<DeviceIo> io, int timeoutMs);

} // namespace device
