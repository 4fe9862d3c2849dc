/*
 * Converts parameter trees and speaker preset sections to and from container files. A preset file
 * is an outer container holding metadata and two nested containers, one per tree, each with an
 * entry per section; a speaker preset file holds metadata and a single section entry. The
 * functions that take a path only add whole-file reading or writing around the ones that work on
 * bytes. Errors are passed up as results, so a caller receives either a complete object or a
 * message.
 */
#include "model/presets/presetfile.h"

#include "model/presets/filestore.h"

#include <nlohmann/json.hpp>

namespace model {

namespace {

using Json = ProfileContainer::Json;

// The answer when an entry that a file must have is absent.
const Error kInvalidData { "Invalid data" };

// Both kinds of file start from this record. Its version and code are exactly what
// openPresetContainer demands, so the two have to change together.
ProfileContainer withMetadata()
{
    ProfileContainer container = ProfileContainer::createNew();
    Json metadata = Json::object();
    metadata["version"] = 1;
    metadata["code"] = kProductCode;
    container.writeMetadata(std::string(kMetadataEntry), metadata);
    return container;
}

} // namespace

// Checks only the metadata, which is the same for both kinds of file. Whether the expected entries
// exist is left to the reader that needs them.
Result<ProfileContainer> openPresetContainer(Bytes bytes)
{
    auto container = ProfileContainer::load(std::move(bytes));
    if (!container)
        return Error { container.error() };
    auto metadata = container->readMetadata(kMetadataEntry, kMaxMetadataEntry);
    if (!metadata)
        return Error { metadata.error() };
    // A record that is absent or empty-valued (null, false, 0, "") counts as no metadata.
    const std::optional<Json> &record = *metadata;
    if (!record || record->is_null() || *record == false || *record == 0 || *record == "")
        return Error { "Invalid metadata" };
    // The type tests come first because indexing a const object with a missing key is undefined in
    // nlohmann::json. The comparison is numeric, so a version of 1.0 passes as well. An empty
    // object gets past the test above and is refused here.
    const bool versionOk = record->is_object() && record->contains("version")
        && (*record)["version"].is_number() && (*record)["version"] == 1;
    const bool codeOk = record->is_object() && record->contains("code")
        && (*record)["code"].is_string() && (*record)["code"].get<std::string>() == kProductCode;
    if (!versionOk || !codeOk)
        return Error { "invalid version or code" };
    return container;
}

// Nested containers are written without metadata, so this loads them directly instead of going
// through openPresetContainer.
Result<ProfileContainer> openNestedContainer(const ProfileContainer &outer, std::string_view name)
{
    auto nested = outer.read(name, kMaxNestedArchive);
    if (!nested)
        return Error { nested.error() };
    if (!nested->has_value())
        return kInvalidData;
    // The first dereference opens the result, the second the optional entry; both were tested
    // above.
    return ProfileContainer::load(std::move(**nested));
}

namespace {

// Decodes into a newly created tree, so a section the container lacks keeps the values it was
// created with, and a failed read discards the partly filled tree.
Result<ParameterTree> readNestedTree(const ProfileContainer &outer, std::string_view name)
{
    auto container = openNestedContainer(outer, name);
    if (!container)
        return Error { container.error() };
    ParameterTree tree = createParameterTree();
    if (auto result = readProfileSections(tree, *container); !result)
        return Error { result.error() };
    return tree;
}

} // namespace

// Looks up the section by its tree name but stores it under its entry name, such as "music" under
// "Music". The tree must contain every section of treeSchema(), as the lookup is dereferenced
// directly.
void writeProfileSections(const ParameterTree &tree, ProfileContainer &container)
{
    for (const SectionSchema &schema : treeSchema())
        container.write(std::string(schema.entryName), encodeFields(*tree.section(schema.name)));
}

// A missing entry is no error and leaves its section alone. Sections are decoded one after
// another, so an error at a later one leaves the earlier ones already changed in the caller's
// tree.
Result<void> readProfileSections(ParameterTree &tree, const ProfileContainer &container)
{
    for (const SectionSchema &schema : treeSchema()) {
        auto data = container.read(schema.entryName, kMaxSectionEntry);
        if (!data)
            return Error { data.error() };
        if (data->has_value())
            decodeFields(**data, *tree.section(schema.name));
    }
    return Result<void>::ok();
}

Result<Bytes> writePresetFile(const ParameterTree &sing, const ParameterTree &dance)
{
    ProfileContainer outer = withMetadata();
    // Pairs each entry name with a pointer, so the trees themselves are not copied.
    for (const auto &[name, tree] :
        { std::pair { kSingEntry, &sing }, std::pair { kDanceEntry, &dance } }) {
        ProfileContainer nested = ProfileContainer::createNew();
        writeProfileSections(*tree, nested);
        auto bytes = nested.buffer();
        if (!bytes)
            return bytes;
        outer.write(std::string(name), std::move(*bytes));
    }
    return outer.buffer();
}

// Both trees are required: if either nested container is missing or unreadable, neither tree is
// returned.
Result<PresetTrees> readPresetFile(Bytes bytes)
{
    auto container = openPresetContainer(std::move(bytes));
    if (!container)
        return Error { container.error() };
    auto sing = readNestedTree(*container, kSingEntry);
    if (!sing)
        return Error { sing.error() };
    auto dance = readNestedTree(*container, kDanceEntry);
    if (!dance)
        return Error { dance.error() };
    return PresetTrees { std::move(*sing), std::move(*dance) };
}

Result<Bytes> writeSpeakerPresetFile(const ParamNode &section)
{
    ProfileContainer container = withMetadata();
    container.write(std::string(kSpeakerEntry), encodeFields(section));
    return container.buffer();
}

Result<ParamNode> readSpeakerPresetFile(Bytes bytes)
{
    auto container = openPresetContainer(std::move(bytes));
    if (!container)
        return Error { container.error() };
    auto data = container->read(kSpeakerEntry, kMaxSectionEntry);
    if (!data)
        return Error { data.error() };
    // Unlike a section inside a tree, this entry is the whole content of the file, so its absence
    // is an error.
    if (!data->has_value())
        return kInvalidData;
    ParamNode section = createSpeakerPresetSection();
    decodeFields(**data, section);
    return section;
}

Result<void> savePresetFile(
    const std::filesystem::path &path, const ParameterTree &sing, const ParameterTree &dance)
{
    // Encoding finishes before the disk is touched, so a failure here leaves an existing file as
    // it was.
    auto bytes = writePresetFile(sing, dance);
    if (!bytes)
        return Error { bytes.error() };
    return writeWholeFile(path, *bytes);
}

Result<PresetTrees> openPresetFile(const std::filesystem::path &path)
{
    auto bytes = readWholeFile(path, kMaxPresetFile);
    if (!bytes)
        return Error { bytes.error() };
    return readPresetFile(std::move(*bytes));
}

Result<void> saveSpeakerPresetFile(const std::filesystem::path &path, const ParamNode &section)
{
    auto bytes = writeSpeakerPresetFile(section);
    if (!bytes)
        return Error { bytes.error() };
    return writeWholeFile(path, *bytes);
}

Result<ParamNode> openSpeakerPresetFile(const std::filesystem::path &path)
{
    // Speaker preset files share the size limit of full preset files.
    auto bytes = readWholeFile(path, kMaxPresetFile);
    if (!bytes)
        return Error { bytes.error() };
    return readSpeakerPresetFile(std::move(*bytes));
}

} // namespace model
