/*
 * Guards a band's bypass flag, moves its editable values to and from a fixed byte snapshot, and
 * snaps frequencies to the table. Name, limits and canBypass stay outside the snapshot.
 */
#include "model/eq/eqband.h"

#include "model/eq/eqtables.h"
#include "model/params/bytebuffer.h"

namespace model {

void EqBand::setBypassed(bool bypassed)
{
    if (canBypass)
        m_isBypassed = bypassed;
}

std::vector<std::uint8_t> EqBand::serialize() const
{
    // The write order must match the reads in deserialize(), as the bytes carry no field tags. The
    // casts keep only the low bits of values too wide for their field.
    ByteBuffer buf;
    buf.writeU8(static_cast<std::uint8_t>(type));
    buf.writeU32(static_cast<std::uint32_t>(frequency));
    buf.writeI16(static_cast<std::int16_t>(gain));
    buf.writeU16(static_cast<std::uint16_t>(q));
    buf.writeU16(static_cast<std::uint16_t>(sq));
    buf.writeBool(m_isBypassed);
    return buf.buffer();
}

bool EqBand::deserialize(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kSnapshotSize)
        return false;
    ByteBuffer buf(bytes);
    type = buf.readU8();
    frequency = static_cast<std::int32_t>(buf.readU32());
    gain = buf.readI16();
    q = buf.readU16();
    sq = buf.readU16();
    setBypassed(buf.readBool());
    return true;
}

std::int32_t EqBand::nearestFrequency(std::int32_t frequency, int steps)
{
    // Moving below code 0 gives -1, while moving past the end gives the last table entry.
    return frequencyFromCode(codeFromFrequency(frequency) + steps);
}

} // namespace model
