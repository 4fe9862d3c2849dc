/*
 * Parses dump bytes as JSON and writes the sing family, then the dance family, into the caller's
 * trees, stopping at the first failure. Nothing is rolled back: when a dance member fails, sing is
 * already filled.
 */
#include "model/compare/dumpfile.h"

#include "model/params/treejson.h"

#include <nlohmann/json.hpp>

namespace model {

namespace {

Result<void> fillFamily(ParameterTree &tree, const Json &family)
{
    if (!family.is_object())
        return Result<void>::fail(QStringLiteral("a family is no JSON object"));
    for (auto it = family.begin(); it != family.end(); ++it) {
        // Checked before setFromJson, so an unknown key fails under its own name and writes
        // nothing.
        if (!tree.section(it.key()))
            return Result<void>::fail(
                QString::fromStdString(it.key()) + QStringLiteral(": no such section"));
        if (auto set = setFromJson(tree.root(), it.key(), it.value()); !set)
            return set;
    }
    return Result<void>::ok();
}

} // namespace

Result<void> readDump(
    const std::vector<std::uint8_t> &bytes, ParameterTree &sing, ParameterTree &dance)
{
    // With exceptions turned off, malformed bytes give a discarded value, which the check below
    // turns into a failed result.
    const Json dump = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (dump.is_discarded() || !dump.is_object() || !dump.contains("sing")
        || !dump.contains("dance"))
        return Result<void>::fail(QStringLiteral("neither a preset file nor a dump"));
    if (auto filled = fillFamily(sing, dump.at("sing")); !filled)
        return Result<void>::fail(QStringLiteral("sing: ") + filled.error());
    if (auto filled = fillFamily(dance, dump.at("dance")); !filled)
        return Result<void>::fail(QStringLiteral("dance: ") + filled.error());
    return Result<void>::ok();
}

} // namespace model
