/*
 * Turns the constant section tables into live parameter nodes, with a new field object for each
 * row or band, set to its default. createParameterTree goes through the section list and
 * createSection builds one record per section, taking bands from defaultBand and plain numbers
 * from makeValueField. Defaults are written directly in stored units, so nothing is converted
 * until a field's device value is asked for.
 */
#include "model/params/parametertree.h"

namespace model {

namespace {

std::shared_ptr<ValueField> makeValueField(const MemberSchema &member, int block)
{
    std::shared_ptr<ValueField> field;
    switch (member.kind) {
    case MemberKind::Byte:
        field = std::make_shared<ByteField>(block, member.index);
        break;
    case MemberKind::Freq:
        field = std::make_shared<FrequencyField>(block, member.index);
        break;
    default:
        field = std::make_shared<WordField>(block, member.index);
        break;
    }
    // FrequencyField sets its own conversion when constructed and its table rows give none, so
    // passing None on would erase it and tenths of a hertz would go out in place of a code.
    if (member.conversion != ValueConversion::None)
        field->setConversion(member.conversion);
    field->value = member.value;
    return field;
}

} // namespace

ParamNode createSection(const SectionSchema &schema)
{
    ParamNode section;
    for (const MemberSchema &member : schema.members) {
        switch (member.kind) {
        case MemberKind::Band: {
            std::vector<ParamNode> bands;
            for (int i = 0; i < member.count; ++i) {
                // Each band has its own index: "echoEq" with index 8 and count 5 gives fields 8 to
                // 12. The position used for the frequency restarts at 0 for each Band member.
                auto field = std::make_shared<EqField>(schema.block, member.index + i);
                // Past the end of the frequency table a band keeps EqBand's own initial values.
                if (auto band = defaultBand(schema, static_cast<std::size_t>(i)))
                    field->value = *band;
                bands.emplace_back(std::move(field));
            }
            section.add(std::string(member.name), ParamNode::makeList(std::move(bands)));
            break;
        }
        case MemberKind::Level: {
            auto field = std::make_shared<LevelField>(schema.block, member.index);
            field->num = member.value;
            section.add(std::string(member.name), ParamNode(std::move(field)));
            break;
        }
        case MemberKind::Byte:
        case MemberKind::Word:
        case MemberKind::Freq:
            section.add(std::string(member.name), ParamNode(makeValueField(member, schema.block)));
            break;
        }
    }
    return section;
}

ParameterTree createParameterTree()
{
    ParameterTree tree;
    for (const SectionSchema &schema : treeSchema())
        tree.m_root.add(std::string(schema.name), createSection(schema));
    return tree;
}

ParamNode createSpeakerPresetSection()
{
    return createSection(speakerPresetSchema());
}

std::optional<EqBand> defaultBand(const SectionSchema &schema, std::size_t position)
{
    if (position >= schema.bandFrequencies.size())
        return std::nullopt;
    EqBand band;
    band.type = static_cast<int>(FilterType::PEQ);
    band.frequency = schema.bandFrequencies[position];
    band.gain = 0;
    band.q = 100;
    band.sq = 40;
    band.setBypassed(false);
    return band;
}

std::optional<EqBand> defaultBand(std::string_view section, std::size_t position)
{
    // The preset section is not in the tree's table, so findSectionSchema would not find it.
    if (section == speakerPresetSchema().name)
        return defaultBand(speakerPresetSchema(), position);
    const SectionSchema *schema = findSectionSchema(section);
    return schema ? defaultBand(*schema, position) : std::nullopt;
}

} // namespace model
