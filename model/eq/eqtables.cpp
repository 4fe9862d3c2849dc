#include "model/eq/eqtables.h"

#include <algorithm>

namespace model {

namespace {

// Position of the smallest entry that is not less than the value; the table size when the
// value lies above every entry.
template<std::size_t N>
int ceilingCode(const std::array<std::int32_t, N> &table, std::int32_t value)
{
    const auto it = std::lower_bound(table.begin(), table.end(), value);
    return static_cast<int>(it - table.begin());
}

} // namespace

std::int32_t frequencyFromCode(int code)
{
    if (code < 0)
        return -1;
    if (code > kLastFrequencyCode)
        return FREQUENCY_TABLE.back();
    return FREQUENCY_TABLE[static_cast<std::size_t>(code)];
}

int codeFromFrequency(std::int32_t frequency)
{
    return ceilingCode(FREQUENCY_TABLE, frequency);
}

std::int32_t qFromCode(int code)
{
    if (code < 0 || code > kLastQCode)
        return -1;
    return Q_TABLE[static_cast<std::size_t>(code)];
}

int codeFromQ(std::int32_t q)
{
    return std::min(ceilingCode(Q_TABLE, q), kLastQCode);
}

} // namespace model
