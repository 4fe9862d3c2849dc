// Feeds arbitrary bytes to the reply path of the device link: the input is cut into link
// reports, reassembled into a frame and deserialised with and without the checksum test, the
// way the request engine handles whatever a processor (or a broken cable) sends back.
#include "device/commands/devicecommands.h"
#include "device/protocol/deviceframe.h"
#include "device/protocol/frameassembler.h"
#include "device/protocol/framereader.h"
#include "device/protocol/reportio.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void deserializeBoth(const QByteArray &bytes)
{
    for (const bool withChecksum : { true, false }) {
        const device::Result<device::DeviceFrame> frame
            = device::DeviceFrame::deserialize(bytes, withChecksum);
        if (!frame.isOk()) {
            check(frame.error() == QLatin1String("invalid frame")
                || frame.error() == QLatin1String("checksum error"));
            continue;
        }
        const auto &payload = frame.value().payload();
        check(payload.has_value());
        check(payload->size() <= 255);
        check(payload->size() <= bytes.size());
        if (!payload->isEmpty())
            device::DeviceCommands::speakerNamesFromReply(*payload);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    deserializeBoth(input);

    // Each report: one length byte (0 … 63 data bytes), then [1, n, data] as the host returns it.
    device::FrameAssembler assembler;
    qsizetype at = 0;
    int reports = 0;
    bool complete = false;
    while (at < input.size() && reports < device::kMaxReportsPerFrame && !complete) {
        const int n = quint8(input.at(at)) % 64;
        ++at;
        QByteArray report;
        report.append(char(1));
        report.append(char(n));
        report.append(input.mid(at, n));
        at += n;
        ++reports;
        complete = assembler.feed(report) == device::FrameAssembler::Step::Complete;
        // The frame is never longer than its length byte allows.
        check(assembler.frame().size() <= 255);
    }
    if (complete) {
        const QByteArray &frame = assembler.frame();
        check(frame.isEmpty() || quint8(frame.at(0)) == device::DeviceFrame::kStartByte);
        deserializeBoth(frame);
        device::FrameReader reader(frame);
        while (!reader.atEnd())
            reader.readU16();
    }
    return 0;
}
