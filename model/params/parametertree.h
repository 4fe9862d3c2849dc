#pragma once

#include "model/params/paramnode.h"
#include "model/params/paramschema.h"

#include <optional>
#include <string_view>

namespace model {

// The parameters of one processor mode: the eleven sections `music` … `system` in block order.
// Copying a tree shares its field objects; the device service owns its two trees. UI thread only.
class ParameterTree
{
public:
    ParamNode &root() { return m_root; }
    [[nodiscard]] const ParamNode &root() const { return m_root; }

    // A section by member name, or null.
    ParamNode *section(std::string_view name) { return m_root.child(name); }
    [[nodiscard]] const ParamNode *section(std::string_view name) const
    {
        return m_root.child(name);
    }

    // The field at a path such as "music.eq.3" or "system.mode", or null.
    [[nodiscard]] FieldPtr field(std::string_view path) const { return m_root.fieldAt(path); }

    template<typename T> [[nodiscard]] std::shared_ptr<T> fieldAs(std::string_view path) const
    {
        return std::dynamic_pointer_cast<T>(field(path));
    }

private:
    friend ParameterTree createParameterTree();
    ParamNode m_root;
};

// A new tree with every field, conversion and default.
ParameterTree createParameterTree();

// A new section of the given table with its defaults (used for the tree and for block 11).
ParamNode createSection(const SectionSchema &schema);

// A new block-11 speaker preset section with its defaults.
ParamNode createSpeakerPresetSection();

// The default band at a position of a section's band table: PEQ, gain 0, q 100, sq 40, not
// bypassed. Nothing when the section has no bands or the position is past its table.
std::optional<EqBand> defaultBand(const SectionSchema &schema, std::size_t position);
std::optional<EqBand> defaultBand(std::string_view section, std::size_t position);

} // namespace model
