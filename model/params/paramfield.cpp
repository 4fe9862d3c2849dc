/*
 * Gives the bytes a field takes in its block and converts plain numbers between the processor's
 * form and the stored one, with frequencies going through the EQ tables.
 */
#include "model/params/paramfield.h"

#include "model/eq/eqtables.h"

namespace model {

std::size_t ParamField::blockSize() const
{
    switch (m_type) {
    case FieldType::Byte:
        return 1;
    case FieldType::Word:
    case FieldType::Level:
        return 2;
    case FieldType::Eq:
        return 8;
    }
    return 0;
}

std::int32_t ValueField::convert(std::int32_t device) const
{
    switch (m_conversion) {
    case ValueConversion::None:
        return device;
    case ValueConversion::Frequency:
        return frequencyFromCode(device);
    case ValueConversion::Negated:
        return -device;
    }
    return device;
}

std::int32_t ValueField::convertBack(std::int32_t stored) const
{
    switch (m_conversion) {
    case ValueConversion::None:
        return stored;
    case ValueConversion::Frequency:
        return codeFromFrequency(stored);
    case ValueConversion::Negated:
        // A stored -12 goes out as 12; a positive value passes unchanged, so both signs give the
        // same magnitude.
        return stored < 0 ? -stored : stored;
    }
    return stored;
}

} // namespace model
