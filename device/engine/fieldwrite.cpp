/*
 * Encodes field values into wire bytes, folding flags and signed numbers into base-250 words.
 */
#include "device/engine/fieldwrite.h"

#include "device/protocol/framewriter.h"

namespace device {

namespace {
constexpr int kBypassOffset = 30000;
constexpr int kGainOffset = 250;
} // namespace

QByteArray FieldWrite::wordValue(int value)
{
    FrameWriter writer;
    writer.writeU16(value);
    return writer.bytes();
}

QByteArray FieldWrite::eqBandValue(
    int type, int sqCode, int frequencyCode, bool bypassed, int gain, int qCode)
{
    FrameWriter writer;
    writer.writeU8(quint8(type));
    writer.writeU8(quint8(sqCode));
    writer.writeU16(frequencyCode + (bypassed ? kBypassOffset : 0));
    // A gain of -30 goes out as 220; the offset keeps gains down to -250 non-negative.
    writer.writeU16(gain + kGainOffset);
    writer.writeU16(qCode);
    return writer.bytes();
}

QByteArray FieldWrite::levelValue(int num, int phase)
{
    FrameWriter writer;
    // Phase 1 with num 40 gives 290, bytes 1 and 40; a num of 250 or more would spill into the
    // phase.
    writer.writeU16(num + phase * 250);
    return writer.bytes();
}

} // namespace device
