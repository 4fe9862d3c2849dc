/*
 * Takes a unit through a firmware update as a strict dialogue: each step writes one packet and
 * reads one reply through sendCommand, and the reply's first parameter byte decides whether the
 * next step follows. updateFirmware parses the image before anything is sent, then checks the
 * mode, verifies the model, sends the partitions in file order and finishes. The first failure
 * returns at once, so later steps can rely on the earlier ones having been accepted. Progress
 * stands at 0, 10 and 20 for the opening steps, runs from 30 to 90 over the partitions and ends
 * with 95 and 100.
 */
#include "device/firmware/firmwareupdater.h"

#include "device/firmware/updatepacket.h"

#include <QtEndian>

namespace device {

namespace {

// The reply's first parameter byte, or -1 when it has none.
int codeOf(const QByteArray &params)
{
    // The cast to quint8 keeps a byte of 0xFF at 255; as a signed char it would become -1 and look
    // like an empty reply.
    return params.isEmpty() ? -1 : int(quint8(params.at(0)));
}

QString withCode(const char *text, int code)
{
    return QLatin1String(text) + QString::number(code);
}

// Maps the bytes sent so far to 30 … 90, rounded down. With 1000 bytes done, a share of 500 and a
// total of 3000, it gives 30 + 0.5 * 60 = 60. A total of 0, when no segment holds data, stays at
// 30 instead of dividing by zero.
int partitionProgress(quint64 done, double segmentShare, quint64 total)
{
    if (total == 0)
        return 30;
    return 30 + int((double(done) + segmentShare) / double(total) * 60.0);
}

} // namespace

FirmwareUpdater::FirmwareUpdater(std::shared_ptr<DeviceIo> io)
    : m_io(std::move(io))
{ }

// Since CHUNK_SIZE is itself a multiple of 16, only the last chunk can need padding. 2020 bytes
// give chunks of 1008, 1008 and 4 bytes, the last filled up with 12 more to 16. A segment without
// data gives no chunks.
std::vector<QByteArray> FirmwareUpdater::chunksOf(const FirmwareSegment &segment)
{
    std::vector<QByteArray> chunks;
    for (qsizetype at = 0; at < segment.data.size(); at += CHUNK_SIZE) {
        QByteArray chunk = segment.data.mid(at, CHUNK_SIZE);
        const qsizetype remainder = chunk.size() % kChunkAlignment;
        if (remainder != 0)
            chunk.append(QByteArray(kChunkAlignment - remainder, char(segment.filledValue)));
        chunks.push_back(chunk);
    }
    return chunks;
}

// Success here means only that a well-formed packet came back; judging its code is left to the
// callers. The parameters are taken by value because the coroutine keeps them across its
// suspensions. Writing and reading each get their own TIMEOUT.
QCoro::Task<Result<QByteArray>> FirmwareUpdater::sendCommand(quint8 command, QByteArray params)
{
    const QByteArray packet = UpdatePacket { command, params }.serialize();
    const Result<void> written = co_await m_io->write(packet, TIMEOUT);
    if (!written)
        co_return Result<QByteArray>::fail(written.error());
    const Result<QByteArray> reply = co_await m_io->read(TIMEOUT);
    if (!reply)
        co_return Result<QByteArray>::fail(reply.error());
    if (reply.value().isEmpty())
        co_return Result<QByteArray>::fail(QStringLiteral("No response from device"));
    const std::optional<UpdatePacket> decoded = UpdatePacket::deserialize(reply.value());
    if (!decoded)
        co_return Result<QByteArray>::fail(QStringLiteral("Invalid response packet"));
    co_return Result<QByteArray>::ok(decoded->params);
}

QCoro::Task<Result<void>> FirmwareUpdater::checkUpdateMode()
{
    const Result<QByteArray> reply = co_await sendCommand(CMD_CHECK_UPDATE_MODE, {});
    if (!reply)
        co_return Result<void>::fail(reply.error());
    // This command answers 1 for yes, unlike the others, where 0 is success. A reply without
    // parameters counts as -1 and fails too.
    if (codeOf(reply.value()) != 1)
        co_return Result<void>::fail(QStringLiteral("Device not in update mode"));
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> FirmwareUpdater::verifyModel(QString ident)
{
    // The field is always 32 bytes: longer UTF-8 text is cut by bytes, not characters, and shorter
    // text is filled with zeros.
    QByteArray params = ident.toUtf8().left(32);
    params.resize(32, '\0');
    const Result<QByteArray> reply = co_await sendCommand(CMD_VERIFY_MODEL, params);
    if (!reply)
        co_return Result<void>::fail(reply.error());
    const int code = codeOf(reply.value());
    if (code == 1)
        co_return Result<void>::fail(QStringLiteral("Data length error"));
    if (code == 2)
        co_return Result<void>::fail(QStringLiteral("Firmware model mismatch"));
    if (code != 0)
        co_return Result<void>::fail(withCode("Model verification failed: ", code));
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> FirmwareUpdater::updateSegment(
    FirmwareSegment segment, quint64 done, quint64 total, FirmwareProgressCallback progress)
{
    // Fixed layout, little-endian: base address at 0, length at 4, CRC at 8, fill byte at 12. The
    // length is the one declared in the segment header, not the size of the stored data.
    QByteArray info(13, '\0');
    qToLittleEndian<quint32>(segment.baseAddr, info.data());
    qToLittleEndian<quint32>(segment.dataLen, info.data() + 4);
    qToLittleEndian<quint32>(segment.crc32, info.data() + 8);
    info[12] = char(segment.filledValue);
    const Result<QByteArray> infoReply = co_await sendCommand(CMD_SET_PARTITION_INFO, info);
    if (!infoReply)
        co_return Result<void>::fail(infoReply.error());
    // Code 2 ends the segment as a success with no data and no CMD_END_PARTITION sent. The caller
    // still adds its bytes to done, so the progress moves past it.
    const int infoCode = codeOf(infoReply.value());
    if (infoCode == 2)
        co_return Result<void>::ok(); // the processor already holds this partition
    if (infoCode != 0)
        co_return Result<void>::fail(withCode("Set partition info failed: ", infoCode));

    const std::vector<QByteArray> chunks = chunksOf(segment);
    const auto length = double(segment.data.size());
    for (size_t j = 0; j < chunks.size(); ++j) {
        const Result<QByteArray> reply = co_await sendCommand(CMD_TRANSFER_DATA, chunks[j]);
        if (!reply)
            co_return Result<void>::fail(reply.error());
        const int code = codeOf(reply.value());
        if (code != 0)
            co_return Result<void>::fail(withCode("Data transfer failed: ", code));
        if (progress) {
            // The share counts chunks rather than bytes sent, so padding cannot push it past the
            // segment's length: the last chunk gives exactly length.
            const double share = double(j + 1) / double(chunks.size()) * length;
            progress({ QString(), partitionProgress(done, share, total) });
        }
    }

    // Reached only once every chunk was accepted; a segment without data comes here straight after
    // its info.
    const Result<QByteArray> endReply = co_await sendCommand(CMD_END_PARTITION, {});
    if (!endReply)
        co_return Result<void>::fail(endReply.error());
    const int endCode = codeOf(endReply.value());
    if (endCode == 1)
        co_return Result<void>::fail(QStringLiteral("Partition verification fail"));
    if (endCode != 0)
        co_return Result<void>::fail(withCode("End partition failed: ", endCode));
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> FirmwareUpdater::endUpdate()
{
    const Result<QByteArray> reply = co_await sendCommand(CMD_END_UPDATE, {});
    if (!reply)
        co_return Result<void>::fail(reply.error());
    const int code = codeOf(reply.value());
    if (code == 1)
        co_return Result<void>::fail(QStringLiteral("Verification fail"));
    if (code != 0)
        co_return Result<void>::fail(withCode("End update failed: ", code));
    co_return Result<void>::ok();
}

QCoro::Task<Result<void>> FirmwareUpdater::updateFirmware(
    QByteArray image, FirmwareProgressCallback progress)
{
    const auto report = [&progress](const QString &stage, int value) {
        if (progress)
            progress({ stage, value });
    };
    report(QStringLiteral("Parsing firmware file"), 0);
    // A bad image is refused here, before the unit has received a single packet.
    auto parsed = FirmwareFile::parseFile(image);
    if (!parsed)
        co_return Result<void>::fail(parsed.error());
    const FirmwareFile file = std::move(parsed).value();

    report(QStringLiteral("Checking update mode"), 10);
    if (const Result<void> checked = co_await checkUpdateMode(); !checked)
        co_return checked;
    report(QStringLiteral("Verifying device model"), 20);
    if (const Result<void> verified = co_await verifyModel(file.ident); !verified)
        co_return verified;

    // Counts stored bytes, as done does, so that the last chunk of the last partition lands on 90.
    quint64 total = 0;
    for (const FirmwareSegment &segment : file.segments)
        total += quint64(segment.data.size());
    quint64 done = 0;
    const auto count = file.segments.size();
    for (size_t i = 0; i < count; ++i) {
        const QString stage = QStringLiteral("Updating partition ") + QString::number(i + 1)
            + QLatin1Char('/') + QString::number(count);
        report(stage, partitionProgress(done, 0, total));
        // Chunk reports keep the partition's stage text.
        const FirmwareProgressCallback chunkProgress = progress
            ? FirmwareProgressCallback([progress, stage](const FirmwareProgress &p) {
                  progress({ stage, p.progress });
              })
            : FirmwareProgressCallback();
        if (const Result<void> updated
            = co_await updateSegment(file.segments[i], done, total, chunkProgress);
            !updated)
            co_return updated;
        // Advanced only after the partition succeeded, so the next one starts its progress where
        // this one ended.
        done += quint64(file.segments[i].data.size());
    }

    report(QStringLiteral("Finalizing update"), 95);
    if (const Result<void> ended = co_await endUpdate(); !ended)
        co_return ended;
    report(QStringLiteral("Update completed"), 100);
    co_return Result<void>::ok();
}

} // namespace device
