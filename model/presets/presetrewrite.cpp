/*
 * Merges edited trees into a preset file's original bytes by comparing block encodings instead of
 * writing everything anew. Each original section is decoded over a fresh section, encoded again
 * and compared with the encoding of the edited one; a difference goes into the archive as a
 * pending write. For a full preset this runs on the two nested archives first, then on the outer
 * one, and amended() turns the pending writes into bytes. The save functions touch the disk only
 * after that has succeeded.
 */
#include "model/presets/presetrewrite.h"

#include "model/params/blockcodec.h"
#include "model/params/paramschema.h"
#include "model/presets/filestore.h"

namespace model {

namespace {

const Error kInvalidData { "Invalid data" };

// Writes into the container the entry of a section whose block differs from what the entry
// decodes to; tells whether it did.
Result<bool> writeIfChanged(ProfileContainer &container, std::string_view entryName,
    ParamNode &asRead, const ParamNode &edited)
{
    auto data = container.read(entryName, kMaxSectionEntry);
    if (!data)
        return Error { data.error() };
    // An absent entry leaves asRead with its fresh values, so a section the file lacks is added
    // only if the edited one differs from those. A short entry is compared the same way for the
    // fields it does not reach.
    if (data->has_value())
        decodeFields(**data, asRead);
    Bytes wanted = encodeFields(edited);
    if (encodeFields(asRead) == wanted)
        return false;
    container.write(std::string(entryName), std::move(wanted));
    return true;
}

// Puts the rewritten nested archive of one tree into the outer container when a section of it
// changed.
Result<void> rewriteNested(
    ProfileContainer &outer, std::string_view name, const ParameterTree &edited)
{
    auto nested = openNestedContainer(outer, name);
    if (!nested)
        return Error { nested.error() };
    ParameterTree asRead = createParameterTree();
    bool changed = false;
    for (const SectionSchema &schema : treeSchema()) {
        // The call stands apart from the || below, so every section is compared and written even
        // after one has changed.
        auto wrote = writeIfChanged(
            *nested, schema.entryName, *asRead.section(schema.name), *edited.section(schema.name));
        if (!wrote)
            return Error { wrote.error() };
        changed = changed || *wrote;
    }
    // Returning before outer.write() leaves the nested entry unmarked, which is what keeps its
    // bytes in the outer archive.
    if (!changed)
        return Result<void>::ok();
    auto rewritten = nested->amended();
    if (!rewritten)
        return Error { rewritten.error() };
    outer.write(std::string(name), std::move(*rewritten));
    return Result<void>::ok();
}

} // namespace

Result<Bytes> rewritePresetFile(
    Bytes original, const ParameterTree &sing, const ParameterTree &dance)
{
    auto outer = openPresetContainer(std::move(original));
    if (!outer)
        return Error { outer.error() };
    for (const auto &[name, tree] :
        { std::pair { kSingEntry, &sing }, std::pair { kDanceEntry, &dance } }) {
        if (auto result = rewriteNested(*outer, name, *tree); !result)
            return Error { result.error() };
    }
    // If neither tree changed, nothing was written and this gives back the original bytes.
    return outer->amended();
}

Result<Bytes> rewriteSpeakerPresetFile(Bytes original, const ParamNode &section)
{
    auto container = openPresetContainer(std::move(original));
    if (!container)
        return Error { container.error() };
    auto data = container->read(kSpeakerEntry, kMaxSectionEntry);
    if (!data)
        return Error { data.error() };
    // The speaker section is the whole content here, so its absence is an error, while a section
    // absent from a nested archive is accepted.
    if (!data->has_value())
        return kInvalidData;
    ParamNode asRead = createSpeakerPresetSection();
    if (auto wrote = writeIfChanged(*container, kSpeakerEntry, asRead, section); !wrote)
        return Error { wrote.error() };
    return container->amended();
}

Result<void> saveRewrittenPresetFile(const std::filesystem::path &path, Bytes original,
    const ParameterTree &sing, const ParameterTree &dance)
{
    auto bytes = rewritePresetFile(std::move(original), sing, dance);
    if (!bytes)
        return Error { bytes.error() };
    return writeWholeFile(path, *bytes);
}

Result<void> saveRewrittenSpeakerPresetFile(
    const std::filesystem::path &path, Bytes original, const ParamNode &section)
{
    auto bytes = rewriteSpeakerPresetFile(std::move(original), section);
    if (!bytes)
        return Error { bytes.error() };
    return writeWholeFile(path, *bytes);
}

} // namespace model
