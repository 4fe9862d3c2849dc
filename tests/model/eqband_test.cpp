/*
 * Checks how an EqBand starts out, when its bypass flag may change, and how it travels through its
 * 12-byte snapshot, then exercises ByteBuffer's little-endian reads and writes directly. Snapshots
 * are compared byte by byte and also decoded into a second band, so a matching mistake in both
 * directions would still show.
 */
#include "model/eq/eqband.h"
#include "model/params/bytebuffer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace model;

namespace {

using Bytes = std::vector<std::uint8_t>;

EqBand bypassedLowShelf()
{
    EqBand band;
    band.type = static_cast<int>(FilterType::LS);
    band.frequency = 1010;
    band.gain = -12;
    // This takes effect because canBypass starts out true.
    band.setBypassed(true);
    return band;
}

} // namespace

TEST(EqBand, InitialValues)
{
    const EqBand band;
    EXPECT_EQ(band.type, 0);
    EXPECT_TRUE(band.isPeq());
    EXPECT_EQ(band.frequency, 0);
    EXPECT_EQ(band.gain, 0);
    EXPECT_EQ(band.q, 100);
    EXPECT_EQ(band.sq, 40);
    EXPECT_FALSE(band.isBypassed());
    EXPECT_TRUE(band.canBypass);
}

TEST(EqBand, BypassFollowsCanBypass)
{
    EqBand band;
    band.setBypassed(true);
    EXPECT_TRUE(band.isBypassed());
    band.canBypass = false;
    // While canBypass is false a request is ignored in either direction, so the band stays
    // bypassed here instead of being switched on again.
    band.setBypassed(false);
    EXPECT_TRUE(band.isBypassed());
    band.canBypass = true;
    band.setBypassed(false);
    EXPECT_FALSE(band.isBypassed());
}

TEST(EqBand, SnapshotBytes)
{
    // The layout is type (1 byte), frequency (4), gain (2), q (2), sq (2) and bypass (1), low byte
    // first. In the first row 242, 3 is 242 + 3 * 256 = 1010, and 244, 255 is -12 in two's
    // complement.
    const struct
    {
        EqBand band;
        Bytes bytes;
    } cases[] = {
        { bypassedLowShelf(), { 1, 242, 3, 0, 0, 244, 255, 100, 0, 40, 0, 1 } },
        { EqBand {}, { 0, 0, 0, 0, 0, 0, 0, 100, 0, 40, 0, 0 } },
        { [] {
             EqBand b;
             b.type = 2;
             b.frequency = 220000;
             b.gain = 120;
             b.q = 12800;
             b.sq = 200;
             return b;
         }(),
            { 2, 0x60, 0x5b, 0x03, 0, 120, 0, 0x00, 0x32, 200, 0, 0 } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.band.serialize(), c.bytes);
        EqBand copy;
        ASSERT_TRUE(copy.deserialize(c.bytes));
        EXPECT_EQ(copy, c.band);
    }
}

TEST(EqBand, DeserializeOnlyOneMeansBypassed)
{
    // The band starts bypassed, so a decode that left the flag alone would fail here.
    for (const std::uint8_t flag : Bytes { 0, 2, 255 }) {
        EqBand band;
        band.setBypassed(true);
        ASSERT_TRUE(band.deserialize(Bytes { 0, 0, 0, 0, 0, 0, 0, 100, 0, 40, 0, flag }));
        EXPECT_FALSE(band.isBypassed()) << static_cast<int>(flag);
    }
}

TEST(EqBand, DeserializeHonoursCanBypass)
{
    EqBand target;
    target.canBypass = false;
    // The snapshot carries a set bypass byte, which the target refuses; its other values must
    // still be loaded.
    ASSERT_TRUE(target.deserialize(bypassedLowShelf().serialize()));
    EXPECT_FALSE(target.isBypassed());
    EXPECT_EQ(target.frequency, 1010);
    EXPECT_EQ(target.gain, -12);
}

TEST(EqBand, ShortSnapshotLeavesBandUnchanged)
{
    EqBand band = bypassedLowShelf();
    const EqBand before = band;
    // Four bytes would cover the type and part of the frequency, so a decode that stored fields
    // before noticing the short input would show up in the comparison.
    EXPECT_FALSE(band.deserialize(Bytes { 2, 1, 2, 3 }));
    EXPECT_FALSE(band.deserialize(Bytes {}));
    EXPECT_EQ(band, before);
}

TEST(ByteBuffer, LittleEndianRoundTrip)
{
    ByteBuffer out;
    EXPECT_EQ(out.len(), ByteBuffer::kInitialRoom);
    out.writeI8(-2);
    out.writeU16(0x1234);
    out.writeI16(-300);
    out.writeU32(0xA1B2C3D4);
    out.writeI32(-70000);
    out.write(Bytes { 9, 8 });
    out.writeBool(true);
    // The position counts written bytes, 1 + 2 + 2 + 4 + 4 + 2 + 1, and buffer() returns just
    // those, not the initial room.
    EXPECT_EQ(out.pos(), 16U);
    const Bytes bytes = out.buffer();
    ASSERT_EQ(bytes.size(), 16U);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    EXPECT_EQ(bytes[5], 0xD4);
    EXPECT_EQ(bytes[8], 0xA1);

    ByteBuffer in(bytes);
    EXPECT_EQ(in.readI8(), -2);
    EXPECT_EQ(in.readU16(), 0x1234);
    EXPECT_EQ(in.readI16(), -300);
    EXPECT_EQ(in.readU32(), 0xA1B2C3D4U);
    EXPECT_EQ(in.readI32(), -70000);
    EXPECT_EQ(in.read(2), (Bytes { 9, 8 }));
    EXPECT_TRUE(in.readBool());
    EXPECT_FALSE(in.overrun());

    in.seek(0);
    // The first eight bytes are FE, 34 12, D4 FE and D4 C3 B2, read across the borders of the
    // values written; the last byte read becomes the highest.
    EXPECT_EQ(in.readU64(), 0xB2C3D4FED41234FEULL);
}

TEST(ByteBuffer, SeekBackDoesNotShrinkAndOverrunReadsZero)
{
    ByteBuffer out;
    out.writeU32(0x01020304);
    out.seek(1);
    out.writeU8(0xFF);
    EXPECT_EQ(out.buffer(), (Bytes { 4, 0xFF, 2, 1 }));

    ByteBuffer in(Bytes { 7 });
    // Only one byte is there: it becomes the low byte, the three absent ones count as zero, and
    // overrun() reports it.
    EXPECT_EQ(in.readU32(), 7U);
    EXPECT_TRUE(in.overrun());

    ByteBuffer grow(Bytes {});
    grow.writeU16(0xBEEF);
    EXPECT_EQ(grow.buffer(), (Bytes { 0xEF, 0xBE }));
}
