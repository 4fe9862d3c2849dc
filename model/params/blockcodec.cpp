/*
 * Translates parameter fields to and from the processor's block bytes. The single-field functions
 * switch on ftype(), which must name the field's real class because the casts are unchecked, and
 * they mirror each other byte for byte. The subtree functions walk the tree with forEachField,
 * appending to one buffer or moving a position on by what each field used. Blocks carry no names
 * or tags, so both directions depend on the same walk order.
 */
#include "model/params/blockcodec.h"

#include "model/eq/eqtables.h"
#include "model/params/base250.h"

namespace model {

namespace {

// Lets one word carry both the frequency code and the bypass flag, which works only while codes
// stay below 30000. A bypassed band with code 120 gives 30120, sent as the digits 120 and 120.
constexpr int kBypassOffset = 30000;
constexpr int kGainOffset = 250;

} // namespace

void encodeField(const ParamField &field, Bytes &out)
{
    switch (field.ftype()) {
    case FieldType::Byte: {
        const auto &value = static_cast<const ValueField &>(field);
        appendByte(out, value.deviceValue());
        break;
    }
    case FieldType::Word: {
        const auto &value = static_cast<const ValueField &>(field);
        appendWord(out, value.deviceValue());
        break;
    }
    case FieldType::Eq: {
        const EqBand &band = static_cast<const EqField &>(field).value;
        appendByte(out, band.type);
        appendByte(out, codeFromQ(band.sq));
        appendWord(
            out, codeFromFrequency(band.frequency) + (band.isBypassed() ? kBypassOffset : 0));
        // The offset keeps negative gains in the word's unsigned range: -60 becomes 190, sent as 0
        // and 190. A gain below -250 would be clamped to word 0 and come back as -250.
        appendWord(out, band.gain + kGainOffset);
        appendWord(out, codeFromQ(band.q));
        break;
    }
    case FieldType::Level: {
        const auto &level = static_cast<const LevelField &>(field);
        appendByte(out, level.phase);
        appendByte(out, level.num);
        break;
    }
    }
}

Bytes encodeField(const ParamField &field)
{
    Bytes out;
    encodeField(field, out);
    return out;
}

std::size_t decodeField(std::span<const std::uint8_t> bytes, ParamField &field)
{
    const std::size_t size = field.blockSize();
    // Checked before anything is assigned, so a short input cannot leave a field half decoded.
    if (bytes.size() < size)
        return 0;
    switch (field.ftype()) {
    case FieldType::Byte: {
        auto &value = static_cast<ValueField &>(field);
        value.value = value.convert(bytes[0]);
        break;
    }
    case FieldType::Word: {
        auto &value = static_cast<ValueField &>(field);
        value.value = value.convert(readWord(bytes, 0));
        break;
    }
    case FieldType::Eq: {
        EqBand &band = static_cast<EqField &>(field).value;
        band.type = bytes[0];
        if (const std::int32_t sq = qFromCode(bytes[1]); sq >= 0)
            band.sq = sq;
        const int frequencyWord = readWord(bytes, 2);
        const bool bypassed = frequencyWord >= kBypassOffset;
        band.setBypassed(bypassed);
        band.frequency
            = frequencyFromCode(bypassed ? frequencyWord - kBypassOffset : frequencyWord);
        band.gain = readWord(bytes, 4) - kGainOffset;
        if (const std::int32_t q = qFromCode(readWord(bytes, 6)); q >= 0)
            band.q = q;
        break;
    }
    case FieldType::Level: {
        auto &level = static_cast<LevelField &>(field);
        level.phase = bytes[0];
        level.num = bytes[1];
        break;
    }
    }
    return size;
}

Bytes encodeFields(const ParamNode &subtree)
{
    Bytes out;
    forEachField(
        subtree, [&out](const FieldPtr &field, const std::string &) { encodeField(*field, out); });
    return out;
}

std::size_t decodeFields(std::span<const std::uint8_t> bytes, const ParamNode &subtree)
{
    std::size_t position = 0;
    bool ended = false;
    forEachField(subtree, [&](const FieldPtr &field, const std::string &) {
        // Once a field does not fit, the later ones are skipped even if they are smaller. With one
        // byte left, a word fails, and a byte field after it would otherwise take that word's high
        // digit as its value.
        if (ended)
            return;
        const std::size_t used = decodeField(bytes.subspan(position), *field);
        if (used == 0)
            ended = true;
        position += used;
    });
    return position;
}

} // namespace model
