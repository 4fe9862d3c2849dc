/*
 * Builds engine writes from model fields: of() encodes one field, while at() and find() locate a
 * field by path or by identity and hand it to of(). The path becomes the key of the write.
 */
#include "device/session/fieldwrites.h"

#include "model/eq/eqtables.h"

namespace device::FieldWrites {

FieldWrite of(const model::ParamField &field, QString key)
{
    FieldWrite write;
    write.key = std::move(key);
    // An index of -1 (a layout filler) is never written on its own; it would travel as 255.
    write.menu = quint8(field.menu());
    write.menuIdx = quint8(field.menuIdx());
    // The kind decides which class the reference is cast to, so ftype() must match the field's
    // real class; the casts are not checked at run time.
    switch (field.ftype()) {
    case model::FieldType::Byte:
    case model::FieldType::Word: {
        const auto &value = static_cast<const model::ValueField &>(field);
        write.value = FieldWrite::wordValue(value.deviceValue());
        break;
    }
    case model::FieldType::Eq: {
        const model::EqBand &band = static_cast<const model::EqField &>(field).value;
        write.value = FieldWrite::eqBandValue(band.type, model::codeFromQ(band.sq),
            model::codeFromFrequency(band.frequency), band.isBypassed(), band.gain,
            model::codeFromQ(band.q));
        break;
    }
    case model::FieldType::Level: {
        const auto &level = static_cast<const model::LevelField &>(field);
        write.value = FieldWrite::levelValue(level.num, level.phase);
        break;
    }
    }
    return write;
}

std::optional<FieldWrite> at(const model::ParameterTree &tree, std::string_view path)
{
    const model::FieldPtr field = tree.field(path);
    if (!field)
        return std::nullopt;
    // The length is passed because a string_view need not end in a zero byte.
    return of(*field, QString::fromUtf8(path.data(), qsizetype(path.size())));
}

std::optional<FieldWrite> find(
    const model::ParamNode &subtree, const model::FieldPtr &field, std::string_view name)
{
    std::optional<FieldWrite> found;
    model::forEachField(
        subtree,
        [&found, &field](const model::FieldPtr &candidate, const std::string &path) {
            // Compares pointers, not values, so two bands with equal settings are still told
            // apart. The walk runs on after a match, and the test of found keeps the first path.
            if (!found && candidate == field)
                found = of(*candidate, QString::fromStdString(path));
        },
        name);
    return found;
}

} // namespace device::FieldWrites
