/*
 * Builds predicates that test whether a reply payload can answer a given command. Each one
 * measures the payload through dataLength, so the checksum byte never counts as data. They share
 * no mutable state.
 */
#include "device/commands/replyshapes.h"

#include "device/commands/commandframes.h"
#include "model/params/paramschema.h"

namespace device::ReplyShapes {

// An empty payload gives -1, which the checks' lower bounds reject.
int dataLength(const QByteArray &payload)
{
    return int(payload.size()) - 1;
}

Check status()
{
    return [](const QByteArray &payload) {
        const int length = dataLength(payload);
        return length >= 0 && length <= kMaxStatusData;
    };
}

Check currentMode()
{
    return [](const QByteArray &payload) {
        // Two data bytes guarantee that at(1) reads data, not the checksum; the unsigned cast
        // keeps 0xFF from passing as -1.
        const int length = dataLength(payload);
        return length >= 2 && length <= kMaxStatusData && quint8(payload.at(1)) < kModeCount;
    };
}

Check block(int block)
{
    // Looked up once, then captured by value; -1 marks an unknown block.
    int expected = -1;
    if (block == model::speakerPresetSchema().block)
        expected = int(model::speakerPresetSchema().blockSize);
    for (const model::SectionSchema &section : model::treeSchema()) {
        if (section.block == block)
            expected = int(section.blockSize);
    }
    return [expected](const QByteArray &payload) {
        return expected < 0 ? dataLength(payload) >= 0 : dataLength(payload) == expected;
    };
}

Check speakerNames()
{
    return [](const QByteArray &payload) {
        // Zero names pass; 25 data bytes fail, as 25 % 10 is 5.
        const int length = dataLength(payload);
        return length >= 0 && length % CommandFrames::kSpeakerNameBytes == 0
            && length <= kMaxSpeakerNames * CommandFrames::kSpeakerNameBytes;
    };
}

} // namespace device::ReplyShapes
