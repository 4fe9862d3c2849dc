#pragma once

#include "device/firmware/firmwarefile.h"
#include "device/io/deviceio.h"
#include "device/result.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace device {

// One progress report of a firmware update: a stage text and a value 0 … 100.
struct FirmwareProgress
{
    QString stage;
    int progress = 0;
    int total = 100;
};

using FirmwareProgressCallback = std::function<void(const FirmwareProgress &)>;

// Talks to a processor in its firmware-update mode over an open HID link, packet by packet:
// check the mode, verify the model, send each partition in chunks, finish. Every failure ends
// the update with its exact text; nothing is retried. UI thread only.
class FirmwareUpdater
{
public:
    static constexpr quint8 CMD_CHECK_UPDATE_MODE = 0;
    static constexpr quint8 CMD_VERIFY_MODEL = 175;
    static constexpr quint8 CMD_SET_PARTITION_INFO = 164;
    static constexpr quint8 CMD_TRANSFER_DATA = 163;
    static constexpr quint8 CMD_END_PARTITION = 162;
    static constexpr quint8 CMD_END_UPDATE = 161;
    static constexpr int TIMEOUT = 1000;
    static constexpr int CHUNK_SIZE = 1008;
    static constexpr int kChunkAlignment = 16;

    explicit FirmwareUpdater(std::shared_ptr<DeviceIo> io);

    QCoro::Task<Result<void>> updateFirmware(QByteArray image, FirmwareProgressCallback progress);

    // One packet out, one reply in; the reply's parameters.
    QCoro::Task<Result<QByteArray>> sendCommand(quint8 command, QByteArray params);
    QCoro::Task<Result<void>> checkUpdateMode();
    QCoro::Task<Result<void>> verifyModel(QString ident);
    // done and total are the data lengths of the segments before this one and of all of them.
    QCoro::Task<Result<void>> updateSegment(
        FirmwareSegment segment, quint64 done, quint64 total, FirmwareProgressCallback progress);
    QCoro::Task<Result<void>> endUpdate();

    // The chunks a segment is sent in: 1008 bytes each, the last padded with filledValue up to a
    // multiple of 16.
    static std::vector<QByteArray> chunksOf(const FirmwareSegment &segment);

private:
    std::shared_ptr<DeviceIo> m_io;
};

} // namespace device
