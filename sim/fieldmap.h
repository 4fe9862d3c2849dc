#pragma once

#include <QHash>

#include <optional>

namespace sim {

// Where a parameter lives inside its block, so a single-parameter write can be applied to the
// stored block bytes. Built from the parameter model's schema.
struct FieldSlot
{
    int offset = 0;
    int width = 1; // bytes in the block: 1 (byte), 2 (word, level) or 8 (EQ band)
};

class FieldMap
{
public:
    void add(int block, int index, FieldSlot slot) { m_slots.insert(key(block, index), slot); }

    [[nodiscard]] std::optional<FieldSlot> find(int block, int index) const
    {
        const auto it = m_slots.constFind(key(block, index));
        return it == m_slots.constEnd() ? std::nullopt : std::optional<FieldSlot>(*it);
    }

private:
    static int key(int block, int index) { return block * 1000 + index; }
    QHash<int, FieldSlot> m_slots;
};

} // namespace sim
