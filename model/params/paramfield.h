#pragma once

#include "model/eq/eqband.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace model {

// The field kinds, numbered as the codec and the single-parameter write know them.
enum class FieldType : int {
    Byte = 0, // one byte in its block
    Word = 1, // one base-250 word (plain number or frequency code)
    Eq = 2, // one EQ band, eight bytes
    Level = 3, // a mix level with its phase switch, two bytes
};

// How a plain-number field turns the processor's number into its stored value and back.
enum class ValueConversion {
    None,
    Frequency, // device frequency code <-> tenths of a hertz
    Negated, // compressor threshold: the processor's magnitude is stored as zero or less
};

// One parameter of the processor: where it lives (block `menu`, index `menuIdx`) and what it
// holds. Created with its place and keeping it for life; trees hold fields through shared
// pointers so the sing and dance trees can share one object. UI thread only.
class ParamField
{
public:
    virtual ~ParamField() = default;
    ParamField(const ParamField &) = delete;
    ParamField &operator=(const ParamField &) = delete;

    [[nodiscard]] int menu() const { return m_menu; }
    [[nodiscard]] int menuIdx() const { return m_menuIdx; }
    // Block number in the high byte, index in the low byte (an index of -1 fills every bit,
    // as two's-complement OR does).
    [[nodiscard]] int hash() const { return (m_menu << 8) | m_menuIdx; }
    [[nodiscard]] FieldType ftype() const { return m_type; }

    // Bytes the field occupies in its block.
    [[nodiscard]] std::size_t blockSize() const;

protected:
    ParamField(FieldType type, int menu, int menuIdx)
        : m_type(type)
        , m_menu(menu)
        , m_menuIdx(menuIdx)
    { }

private:
    FieldType m_type;
    int m_menu;
    int m_menuIdx;
};

// Base of the plain-number kinds: a stored number and its optional conversion.
class ValueField : public ParamField
{
public:
    std::int32_t value = 0;

    [[nodiscard]] ValueConversion conversion() const { return m_conversion; }
    void setConversion(ValueConversion conversion) { m_conversion = conversion; }

    // Processor number -> stored value. Every conversion is total (codes past either end of the
    // frequency table map to its ends), so a decoded value is always a number.
    [[nodiscard]] std::int32_t convert(std::int32_t device) const;
    // Stored value -> processor number.
    [[nodiscard]] std::int32_t convertBack(std::int32_t stored) const;
    [[nodiscard]] std::int32_t deviceValue() const { return convertBack(value); }

protected:
    using ParamField::ParamField;

private:
    ValueConversion m_conversion = ValueConversion::None;
};

class ByteField : public ValueField
{
public:
    ByteField(int menu, int menuIdx)
        : ValueField(FieldType::Byte, menu, menuIdx)
    { }
};

class WordField : public ValueField
{
public:
    WordField(int menu, int menuIdx)
        : ValueField(FieldType::Word, menu, menuIdx)
    { }
};

// A frequency in tenths of a hertz that travels as a frequency code.
class FrequencyField : public WordField
{
public:
    FrequencyField(int menu, int menuIdx)
        : WordField(menu, menuIdx)
    {
        setConversion(ValueConversion::Frequency);
    }
};

// One EQ band; the field owns its band and the controls edit it in place.
class EqField : public ParamField
{
public:
    EqField(int menu, int menuIdx)
        : ParamField(FieldType::Eq, menu, menuIdx)
    { }

    EqBand value;
};

// A mix level (`num`) with its polarity switch (`phase`, 0 or 1).
class LevelField : public ParamField
{
public:
    LevelField(int menu, int menuIdx)
        : ParamField(FieldType::Level, menu, menuIdx)
    { }

    std::int32_t num = 0;
    std::int32_t phase = 0;
};

using FieldPtr = std::shared_ptr<ParamField>;

// The plain-number view of a field, or null for bands and levels.
inline ValueField *asValueField(ParamField *field)
{
    return field && (field->ftype() == FieldType::Byte || field->ftype() == FieldType::Word)
        ? static_cast<ValueField *>(field)
        : nullptr;
}

} // namespace model
