/*
 * Builds five parameter records from a table of constants, each with its own field objects
 * modelled on the reverb members of the effect section. The constructor creates one temporary
 * effect section, and makePreset takes from it only the type, menu and index of each field before
 * filling in the table's numbers. Two pairs of orders have to agree: the rows of kValues with
 * kKeys, and kMembers with the numbers array. Lookups by key or number hand out pointers into
 * m_presets, so they last only as long as this object.
 */
#include "model/params/reverbpresets.h"

#include "model/params/parametertree.h"

#include <cstdint>

namespace model {

namespace {

// One column of the preset table; levels as (phase, num).
struct PresetValues
{
    std::int32_t hpfFreq, lpfFreq, hDamping, preDelay, refDelay, refHDamping, lateDelay, time,
        lateHDamping, space, density;
    std::int32_t refPhase, refNum, latePhase, lateNum;
};

// In kKeys order.
constexpr PresetValues kValues[] = {
    { 803, 98900, 101000, 0, 0, 118000, 43, 5430, 202000, 57, 65, 0, 30, 0, 80 }, // CUSTOM
    { 803, 98900, 101000, 0, 0, 78500, 70, 543, 81600, 57, 63, 0, 0, 0, 0 }, // ROOM
    { 1180, 101000, 101000, 0, 0, 118000, 20, 630, 81600, 57, 65, 0, 30, 0, 80 }, // SMALLHALL
    { 1610, 98900, 101000, 0, 0, 78500, 68, 700, 81600, 58, 65, 0, 30, 0, 80 }, // BIGHALL
    { 1490, 91500, 101000, 0, 0, 101000, 68, 575, 81600, 59, 62, 0, 0, 0, 80 }, // VOICE
};

// The eleven plain values come first, in the order of the numbers array in makePreset; the two
// levels take nothing from that array.
constexpr std::string_view kMembers[] = { "revHpfFreq", "revLpfFreq", "revHDamping", "revPreDelay",
    "revRefDelay", "revRefHDamping", "revLateDelay", "revTime", "revLateHDamping", "revSpace",
    "revDensity", "revRefVol", "revLateVol" };

ParamNode makePreset(const ParamNode &effect, const PresetValues &values)
{
    const std::int32_t numbers[] = { values.hpfFreq, values.lpfFreq, values.hDamping,
        values.preDelay, values.refDelay, values.refHDamping, values.lateDelay, values.time,
        values.lateHDamping, values.space, values.density };
    ParamNode preset;
    std::size_t next = 0;
    for (std::string_view name : kMembers) {
        // The effect section's field gives the kind and index; the preset gets its own object.
        const FieldPtr &template_ = effect.child(name)->field();
        FieldPtr field;
        if (template_->ftype() == FieldType::Level) {
            auto level = std::make_shared<LevelField>(template_->menu(), template_->menuIdx());
            const bool ref = name == "revRefVol";
            level->phase = ref ? values.refPhase : values.latePhase;
            level->num = ref ? values.refNum : values.lateNum;
            field = level;
        } else {
            // Whatever is not a level is cast to a value field, so kMembers must not name a band.
            const auto *source = static_cast<const ValueField *>(template_.get());
            std::shared_ptr<ValueField> value;
            if (source->conversion() == ValueConversion::Frequency)
                value = std::make_shared<FrequencyField>(source->menu(), source->menuIdx());
            else
                value = std::make_shared<WordField>(source->menu(), source->menuIdx());
            // Only value fields advance the index: revTime, the eighth name, gets numbers[7],
            // which is 543 for ROOM.
            value->value = numbers[next++];
            field = value;
        }
        preset.add(std::string(name), ParamNode(std::move(field)));
    }
    return preset;
}

} // namespace

ReverbPresets::ReverbPresets()
{
    const ParamNode effect = createSection(*findSectionSchema("effect"));
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        m_presets[i] = makePreset(effect, kValues[i]);
}

const ParamNode *ReverbPresets::preset(std::string_view key) const
{
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == key)
            return &m_presets[i];
    }
    return nullptr;
}

const ParamNode *ReverbPresets::forModel(int revModel) const
{
    // Tested before the cast, because a negative number would become a huge index.
    if (revModel < 0 || revModel >= static_cast<int>(m_presets.size()))
        return nullptr;
    return &m_presets[static_cast<std::size_t>(revModel)];
}

} // namespace model
