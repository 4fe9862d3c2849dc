#pragma once

#include "model/params/paramnode.h"

#include <array>
#include <string_view>

namespace model {

// The five reverb presets: four constants and the one `CUSTOM` record that the device service
// refreshes from the effect section and the effect panel saves into. Each preset is a record of
// the 13 reverb members of the effect section (block 3, same indices). One instance per
// application, owned by the device service; UI thread only.
class ReverbPresets
{
public:
    // Keys in the order of the `revModel` numbers: 0 CUSTOM, 1 ROOM, 2 SMALLHALL, 3 BIGHALL,
    // 4 VOICE.
    static constexpr std::array<std::string_view, 5> kKeys
        = { "CUSTOM", "ROOM", "SMALLHALL", "BIGHALL", "VOICE" };

    ReverbPresets();

    // A preset by key, or null.
    [[nodiscard]] const ParamNode *preset(std::string_view key) const;
    // The preset that a `revModel` number selects, or null for an unknown number.
    [[nodiscard]] const ParamNode *forModel(int revModel) const;

    // The single changeable record.
    ParamNode &custom() { return m_presets[0]; }
    [[nodiscard]] const ParamNode &custom() const { return m_presets[0]; }

private:
    std::array<ParamNode, 5> m_presets; // in kKeys order
};

} // namespace model
