/*
 * Turns parameter nodes into ordered JSON and writes JSON values back into the fields that the
 * nodes hold. Reading walks the node tree and builds objects, arrays and numbers from it. Writing
 * first resolves the dotted path to a node, or to a member inside a level or band, and then sends
 * the same value through JsonAssigner twice, first to check and then to store. The out-of-range
 * listing is a separate walk that follows the shape of the JSON instead of a tree, changes no
 * field and gathers its refusals in a list.
 */
#include "model/params/treejson.h"

#include "model/eq/eqtables.h"
#include "model/params/base250.h"
#include "model/params/fieldcatalogue.h"

#include <nlohmann/json.hpp>

namespace model {

namespace {

// Limits for values set from outside: what the block holds without loss, and for bands the
// editing limits of the equalizer (gain -24.0 … +12.0 dB).
constexpr std::int32_t kGainMin = -240;
constexpr std::int32_t kGainMax = 120;
// The last table entry serves as the upper limit and, for Q, the first as the lower one, so both
// tables have to stay in ascending order.
constexpr std::int32_t kFrequencyMax = FREQUENCY_TABLE.back();
constexpr std::int32_t kQMin = Q_TABLE.front();
constexpr std::int32_t kQMax = Q_TABLE.back();
// With 249 and phase 1 the sum is 499. A num of 250 with phase 0 would be sent as 250, the same as
// num 0 with phase 1.
constexpr std::int32_t kLevelMax = 249; // the single write sends num + 250 × phase

std::string shown(const std::string &path)
{
    return path.empty() ? std::string("the value") : path;
}

Error fail(const std::string &path, const std::string &what)
{
    return Error { shown(path) + ": " + what };
}

// Accepts JSON integers only, so 3.0 is refused although it has no fraction. Both limits are
// inclusive and must fit 32 bits, because the final cast relies on the range check, and max must
// not be negative because it is also compared as an unsigned number.
Result<std::int32_t> readInteger(
    const Json &value, const std::string &path, std::int64_t min, std::int64_t max)
{
    if (!value.is_number_integer())
        return fail(path, "expected an integer, got " + value.dump());
    const auto number = value.get<std::int64_t>();
    // Large unsigned values are refused here, before the signed comparison. 18446744073709551615
    // read as a signed 64-bit number is -1, which would pass for a field whose range runs from a
    // negative minimum to 0.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        return fail(path,
            value.dump() + " is outside " + std::to_string(min) + " … " + std::to_string(max));
    if (number < min || number > max)
        return fail(path,
            std::to_string(number) + " is outside " + std::to_string(min) + " … "
                + std::to_string(max));
    return static_cast<std::int32_t>(number);
}

// Converts to the code and back, so the stored value is one that a code can express and may differ
// from the number given.
std::int32_t tableFrequency(std::int32_t frequency)
{
    return frequencyFromCode(codeFromFrequency(frequency));
}

std::int32_t tableQ(std::int32_t q)
{
    return qFromCode(codeFromQ(q));
}

Json bandToJson(const EqBand &band)
{
    Json out = Json::object();
    out["type"] = band.type;
    out["frequency"] = band.frequency;
    out["gain"] = band.gain;
    out["q"] = band.q;
    out["sq"] = band.sq;
    out["bypassed"] = band.isBypassed();
    return out;
}

// The casts depend on ftype() naming the real class of the field, so a new field type needs its
// own case here and in JsonAssigner::assignField.
Json fieldToJson(const ParamField &field)
{
    switch (field.ftype()) {
    case FieldType::Byte:
    case FieldType::Word:
        return static_cast<const ValueField &>(field).value;
    case FieldType::Level: {
        const auto &level = static_cast<const LevelField &>(field);
        Json out = Json::object();
        out["num"] = level.num;
        out["phase"] = level.phase;
        return out;
    }
    case FieldType::Eq:
        return bandToJson(static_cast<const EqField &>(field).value);
    }
    return nullptr;
}

// Runs once to check (apply false) and once to change (apply true), so a refused value changes
// nothing.
class JsonAssigner
{
public:
    explicit JsonAssigner(bool apply)
        : m_apply(apply)
    { }

    // Walks node and value together and returns the first error with the path where it occurred.
    // The node can be const because only the field objects it points to change, so any other tree
    // sharing those fields sees the new values too.
    Result<void> assign(const ParamNode &node, const Json &value, const std::string &path)
    {
        if (node.isField())
            return assignField(*node.field(), value, path);
        if (node.isList()) {
            // Elements have no names, only positions, so a shorter array could not say which ones
            // it leaves out.
            if (!value.is_array() || value.size() != node.size())
                return fail(
                    path, "expected an array of " + std::to_string(node.size()) + " elements");
            for (std::size_t i = 0; i < node.size(); ++i) {
                if (auto result = assign(node.at(i), value[i], join(path, std::to_string(i)));
                    !result)
                    return result;
            }
            return Result<void>::ok();
        }
        if (!value.is_object())
            return fail(path, "expected an object");
        // The loop follows the members of the value, not those of the node. Members left out keep
        // their values, and an empty object succeeds without changing anything.
        for (const auto &[name, member] : value.items()) {
            const ParamNode *child = node.child(name);
            if (!child)
                return fail(path, "unknown member \"" + name + "\"");
            if (auto result = assign(*child, member, join(path, name)); !result)
                return result;
        }
        return Result<void>::ok();
    }

private:
    static std::string join(const std::string &path, const std::string &name)
    {
        return path.empty() ? name : path + "." + name;
    }

    Result<void> assignField(ParamField &field, const Json &value, const std::string &path)
    {
        switch (field.ftype()) {
        case FieldType::Byte:
        case FieldType::Word:
            return assignValue(static_cast<ValueField &>(field), value, path);
        case FieldType::Level:
            return assignLevel(static_cast<LevelField &>(field), value, path);
        case FieldType::Eq:
            return assignBand(static_cast<EqField &>(field).value, value, path);
        }
        return Result<void>::ok();
    }

    Result<void> assignValue(ValueField &field, const Json &value, const std::string &path)
    {
        // The byte or word range is the starting point, and a conversion then replaces it. A
        // negated field takes values from -kWordMax to 0, so it accepts 0 and refuses 1.
        std::int64_t min = 0;
        std::int64_t max = field.ftype() == FieldType::Byte ? 255 : kWordMax;
        if (field.conversion() == ValueConversion::Frequency)
            max = kFrequencyMax;
        if (field.conversion() == ValueConversion::Negated) {
            min = -kWordMax;
            max = 0;
        }
        auto number = readInteger(value, path, min, max);
        if (!number)
            return Error { number.error() };
        // The limits apply to the number as given; the move to a table entry happens only when it
        // is stored.
        if (m_apply)
            field.value = field.conversion() == ValueConversion::Frequency ? tableFrequency(*number)
                                                                           : *number;
        return Result<void>::ok();
    }

    // Either member may come alone: {"phase": 1} leaves num as it was.
    Result<void> assignLevel(LevelField &field, const Json &value, const std::string &path)
    {
        if (!value.is_object())
            return fail(path, R"(expected an object with "num" and "phase")");
        for (const auto &[name, member] : value.items()) {
            const std::string memberPath = join(path, name);
            if (name == "num" || name == "phase") {
                auto number = readInteger(member, memberPath, 0, name == "num" ? kLevelMax : 1);
                if (!number)
                    return Error { number.error() };
                if (m_apply)
                    (name == "num" ? field.num : field.phase) = *number;
            } else {
                return fail(path, "unknown member \"" + name + "\"");
            }
        }
        return Result<void>::ok();
    }

    // Members are handled in the order the value lists them, and those not listed stay unchanged.
    // Gain counts tenths of a decibel: 15 means +1.5 dB, and 130 is refused because the limit is
    // 120.
    Result<void> assignBand(EqBand &band, const Json &value, const std::string &path)
    {
        if (!value.is_object())
            return fail(path,
                "expected an object with \"type\", \"frequency\", \"gain\", \"q\", \"sq\" and "
                "\"bypassed\"");
        for (const auto &[name, member] : value.items()) {
            const std::string memberPath = join(path, name);
            if (name == "bypassed") {
                if (!member.is_boolean())
                    return fail(memberPath, "expected true or false, got " + member.dump());
                if (m_apply)
                    band.setBypassed(member.get<bool>());
                continue;
            }
            // Only a placeholder: each branch below either replaces it or returns.
            Result<std::int32_t> number = Error {};
            // HS is the upper limit for the type, so it must remain the highest filter type number
            // for all of them to be accepted.
            if (name == "type")
                number = readInteger(member, memberPath, 0, static_cast<int>(FilterType::HS));
            else if (name == "frequency")
                number = readInteger(member, memberPath, 0, kFrequencyMax);
            else if (name == "gain")
                number = readInteger(member, memberPath, kGainMin, kGainMax);
            else if (name == "q" || name == "sq")
                number = readInteger(member, memberPath, kQMin, kQMax);
            else
                return fail(path, "unknown member \"" + name + "\"");
            if (!number)
                return Error { number.error() };
            if (!m_apply)
                continue;
            // Unknown names have already returned above, so the last branch can only be "sq". A
            // member added to the checks needs its own branch here, or its value would end up in
            // sq.
            if (name == "type")
                band.type = *number;
            else if (name == "frequency")
                band.frequency = tableFrequency(*number);
            else if (name == "gain")
                band.gain = *number;
            else if (name == "q")
                band.q = tableQ(*number);
            else
                band.sq = tableQ(*number);
        }
        return Result<void>::ok();
    }

    bool m_apply;
};

// A path may end inside a level or band ("music.eq.3.gain"): the last step then names one of
// its members, set through a one-member object.
struct Target
{
    ParamNode *node = nullptr;
    std::string member;
};

// Tries the complete path as a node first and splits off the last step only if that fails.
// "music.eq.3.gain" is no node, so the result is the band "music.eq.3" with member "gain". The
// member name is not checked here; JsonAssigner refuses an unknown one.
Target findTarget(ParamNode &root, std::string_view path)
{
    if (ParamNode *node = root.find(path))
        return { node, {} };
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    ParamNode *parent = root.find(path.substr(0, dot));
    // Lists and records have a null field, so this test must come before the field type is read.
    if (!parent || !parent->isField())
        return {};
    const FieldType type = parent->field()->ftype();
    if (type != FieldType::Eq && type != FieldType::Level)
        return {};
    return { parent, std::string(path.substr(dot + 1)) };
}

} // namespace

// Recurses down to the fields. List positions are implied by array order, while record members are
// written under their names.
Json toJson(const ParamNode &node)
{
    if (node.isField())
        return fieldToJson(*node.field());
    if (node.isList()) {
        Json out = Json::array();
        for (std::size_t i = 0; i < node.size(); ++i)
            out.push_back(toJson(node.at(i)));
        return out;
    }
    Json out = Json::object();
    for (std::size_t i = 0; i < node.size(); ++i)
        out[node.nameAt(i)] = toJson(node.at(i));
    return out;
}

Json toJson(const ParameterTree &tree)
{
    return toJson(tree.root());
}

Result<void> setFromJson(ParamNode &node, std::string_view path, const Json &value)
{
    const Target target = findTarget(node, path);
    if (!target.node)
        return Error { "unknown parameter \"" + std::string(path) + "\"" };
    Json wrapped;
    const Json *assigned = &value;
    std::string at(path);
    // A value for a single member is wrapped in an object, so that it passes through the same
    // checks as a full band or level.
    if (!target.member.empty()) {
        wrapped = Json::object();
        wrapped[target.member] = value;
        assigned = &wrapped;
        // Drops the member and its dot, since the assigner appends the member name again in its
        // messages. For "music.eq.3.gain" that is 15 - 4 - 1 = 10 characters, leaving
        // "music.eq.3".
        at.resize(at.size() - target.member.size() - 1);
    }
    if (auto checked = JsonAssigner(false).assign(*target.node, *assigned, at); !checked)
        return checked;
    return JsonAssigner(true).assign(*target.node, *assigned, at);
}

namespace {

// Builds each path from the keys and positions met on the way down, so {"gain": 500} given for
// "music.eq.3" is checked as "music.eq.3.gain". It carries on after a refusal, and strings,
// booleans and nulls are passed over.
void collectOutOfRange(const std::string &path, const Json &value, std::vector<std::string> &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            collectOutOfRange(path.empty() ? it.key() : path + '.' + it.key(), it.value(), out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            collectOutOfRange(path + '.' + std::to_string(i), value[i], out);
    } else if (value.is_number()) {
        if (auto refused = checkFieldValue(path, value.get<double>()))
            out.push_back(std::move(*refused));
    }
}

} // namespace

std::vector<std::string> outOfRange(std::string_view path, const Json &value)
{
    std::vector<std::string> out;
    collectOutOfRange(std::string(path), value, out);
    return out;
}

} // namespace model
