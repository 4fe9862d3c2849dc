/*
 * Checks how parameter fields are turned into blocks of bytes and back. Words travel as two digits
 * in base 250, high digit first, and a band takes eight bytes in which frequency and Q are table
 * codes. Single fields are compared with bytes worked out by hand, then whole sections of a
 * parameter tree are encoded, decoded into a second tree and encoded again. Short, long and
 * out-of-range input is covered as well, where the rule is to clamp or to keep the old value.
 */
#include "model/eq/eqtables.h"
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

// Gives every field of a subtree a distinct, encodable value so a round trip shows any field
// that is dropped, swapped or shifted.
void fillDistinct(const ParamNode &subtree)
{
    int n = 1;
    forEachField(subtree, [&n](const FieldPtr &field, const std::string &) {
        ++n;
        // Each kind gets only values that survive encoding. Frequencies and Qs are taken from
        // their tables, since anything between entries would come back changed, and negated words
        // stay at or below zero.
        switch (field->ftype()) {
        case FieldType::Byte:
            static_cast<ValueField &>(*field).value = n % 200;
            break;
        case FieldType::Word: {
            auto &value = static_cast<ValueField &>(*field);
            if (value.conversion() == ValueConversion::Frequency)
                value.value = FREQUENCY_TABLE[static_cast<std::size_t>(n % 363)];
            else if (value.conversion() == ValueConversion::Negated)
                value.value = -(n % 60);
            else
                value.value = n * 7;
            break;
        }
        case FieldType::Level: {
            auto &level = static_cast<LevelField &>(*field);
            level.num = n % 250;
            level.phase = n % 2;
            break;
        }
        case FieldType::Eq: {
            EqBand &band = static_cast<EqField &>(*field).value;
            band.type = n % 3;
            // The factor 5 here, and the 3 for sq, make the codes inside one band differ, so
            // swapped bytes show up.
            band.frequency = FREQUENCY_TABLE[static_cast<std::size_t>((n * 5) % 363)];
            // Runs from -240 to 120 in steps of 10.
            band.gain = (n % 37) * 10 - 240;
            band.q = Q_TABLE[static_cast<std::size_t>(n % 101)];
            band.sq = Q_TABLE[static_cast<std::size_t>((n * 3) % 101)];
            band.setBypassed(n % 2 == 1);
            break;
        }
        }
    });
}

} // namespace

// The bytes are type, sq code, then frequency, gain and Q as words. Bypass adds 30000 to the
// frequency code, so code 86 becomes 30086, or 120 and 86. Gain is stored with 250 added, so -12
// becomes 238.
TEST(BlockCodec, BandEncodingAndDecoding)
{
    EqField field(0, 0);
    field.value.type = 0;
    field.value.sq = 40;
    field.value.frequency = 1010;
    field.value.setBypassed(true);
    field.value.gain = -12;
    field.value.q = 100;
    EXPECT_EQ(encodeField(field), (Bytes { 0, 0, 120, 86, 0, 238, 0, 16 }));

    const struct
    {
        std::uint8_t high, low;
        bool bypassed;
        std::int32_t frequency;
    } words[] = {
        { 120, 86, true, 1010 }, // 30000 + 86
        { 0, 86, false, 1010 }, { 120, 0, true, 100 }, // 30000: bypassed at code 0
        { 1, 112, false, 220000 },
        { 1, 113, false, 220000 }, // code 363, one past the table: its last entry
    };
    for (const auto &w : words) {
        SCOPED_TRACE(w.high * 250 + w.low);
        EqField decoded(0, 0);
        // The gain word 1, 6 is 256, and taking off 250 gives 6.
        const Bytes bytes { 2, 5, w.high, w.low, 1, 6, 0, 20 };
        ASSERT_EQ(decodeField(bytes, decoded), 8u);
        EXPECT_EQ(decoded.value.isBypassed(), w.bypassed);
        EXPECT_EQ(decoded.value.frequency, w.frequency);
        EXPECT_EQ(decoded.value.type, 2);
        EXPECT_EQ(decoded.value.sq, Q_TABLE[5]);
        EXPECT_EQ(decoded.value.gain, 6);
        EXPECT_EQ(decoded.value.q, Q_TABLE[20]);
    }
}

TEST(BlockCodec, QCodesOutsideTheTableKeepTheBandsQ)
{
    EqField field(0, 0);
    field.value.q = 250;
    field.value.sq = 71;
    // The sq code 102 and the Q code 200 are ignored, yet all eight bytes count as consumed, so
    // the fields after this band would still line up.
    ASSERT_EQ(decodeField(Bytes { 0, 102, 0, 86, 1, 0, 0, 200 }, field), 8u);
    EXPECT_EQ(field.value.q, 250);
    EXPECT_EQ(field.value.sq, 71);
    EXPECT_EQ(field.value.frequency, 1010);
}

TEST(BlockCodec, OtherKinds)
{
    LevelField level(4, 0);
    level.num = 77;
    level.phase = 1;
    // The phase comes first, then the number.
    EXPECT_EQ(encodeField(level), (Bytes { 1, 77 }));

    WordField word(3, 20);
    word.value = 5430; // 21 × 250 + 180
    EXPECT_EQ(encodeField(word), (Bytes { 21, 180 }));
    // Only two of the three bytes are used: 2 × 250 + 3 is 503.
    ASSERT_EQ(decodeField(Bytes { 2, 3, 99 }, word), 2u);
    EXPECT_EQ(word.value, 503);

    FrequencyField frequency(0, 15);
    frequency.value = 1000; // between entries: snaps up to code 86
    EXPECT_EQ(encodeField(frequency), (Bytes { 0, 86 }));

    ByteField byte(4, 25);
    byte.value = 200;
    EXPECT_EQ(encodeField(byte), (Bytes { 200 }));

    // Values the block cannot hold are clamped rather than wrapped into other digits.
    word.value = 70000;
    // The largest word is 249 × 250 + 249, or 62499. A byte field is not a base 250 digit and goes
    // up to 255.
    EXPECT_EQ(encodeField(word), (Bytes { 249, 249 }));
    word.value = -5;
    EXPECT_EQ(encodeField(word), (Bytes { 0, 0 }));
    byte.value = 300;
    EXPECT_EQ(encodeField(byte), (Bytes { 255 }));
}

TEST(BlockCodec, EverySectionRoundTripsThroughItsBlock)
{
    ParameterTree source = createParameterTree();
    fillDistinct(source.root());
    ParameterTree target = createParameterTree();
    for (std::size_t i = 0; i < source.root().size(); ++i) {
        SCOPED_TRACE(source.root().nameAt(i));
        const Bytes block = encodeFields(source.root().at(i));
        EXPECT_EQ(decodeFields(block, target.root().at(i)), block.size());
        // Encoding the target again shows that it took in every byte. A loss shared by encoder and
        // decoder would still pass here, hence the direct value checks after the loop.
        EXPECT_EQ(encodeFields(target.root().at(i)), block);
    }
    // Values come back as they were, not only the same bytes.
    EXPECT_EQ(target.fieldAs<WordField>("lr.compThrsh")->value,
        source.fieldAs<WordField>("lr.compThrsh")->value);
    EXPECT_EQ(target.fieldAs<EqField>("center.eq.4")->value,
        source.fieldAs<EqField>("center.eq.4")->value);
    EXPECT_EQ(target.fieldAs<LevelField>("rec2.micVol")->num,
        source.fieldAs<LevelField>("rec2.micVol")->num);
}

// Swapping the two neighbouring words would leave the block length intact, so each gets its own
// value, 9 and 1.
TEST(BlockCodec, SubwooferPolarityFollowsThePlaceholderWord)
{
    ParameterTree tree = createParameterTree();
    Bytes block = encodeFields(*tree.section("subwoofer"));
    block[10] = 0;
    block[11] = 9; // _unknown
    block[12] = 0;
    block[13] = 1; // polarity
    decodeFields(block, *tree.section("subwoofer"));
    EXPECT_EQ(tree.fieldAs<WordField>("subwoofer._unknown")->value, 9);
    EXPECT_EQ(tree.fieldAs<WordField>("subwoofer.polarity")->value, 1);
    EXPECT_EQ(encodeFields(*tree.section("subwoofer")), block);
}

TEST(BlockCodec, ShortAndLongBlocks)
{
    ParameterTree tree = createParameterTree();
    ParamNode &music = *tree.section("music");
    // These two values mark the fields behind the cut, to show that a short block leaves them
    // alone.
    tree.fieldAs<WordField>("music.input")->value = 3;
    tree.fieldAs<WordField>("music.maxVol")->value = 60;

    ParameterTree other = createParameterTree();
    fillDistinct(other.root());
    const Bytes full = encodeFields(*other.section("music"));

    // Ends inside `input` (offset 124): everything before it decodes, the rest keeps its value.
    EXPECT_EQ(decodeFields(std::span(full).first(125), music), 124u);
    // Byte 125 is only the first half of the input word. A field that is cut off is skipped whole,
    // so the count stops at 124.
    EXPECT_EQ(
        tree.fieldAs<EqField>("music.eq.14")->value, other.fieldAs<EqField>("music.eq.14")->value);
    EXPECT_EQ(tree.fieldAs<WordField>("music.lpfFreq")->value,
        other.fieldAs<WordField>("music.lpfFreq")->value);
    EXPECT_EQ(tree.fieldAs<WordField>("music.input")->value, 3);
    EXPECT_EQ(tree.fieldAs<WordField>("music.maxVol")->value, 60);

    // Nothing at all: a fresh tree's defaults survive.
    ParameterTree fresh = createParameterTree();
    EXPECT_EQ(decodeFields({}, *fresh.section("effect")), 0u);
    EXPECT_EQ(fresh.fieldAs<WordField>("effect.echoRDelay")->value, 50);

    // A trailing checksum byte is ignored.
    Bytes withChecksum = full;
    withChecksum.push_back(0xAB);
    // The section takes 130 of the 131 bytes, and the return value tells the caller where its
    // fields ended.
    EXPECT_EQ(decodeFields(withChecksum, music), 130u);
    EXPECT_EQ(encodeFields(music), full);
}
