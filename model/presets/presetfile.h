#pragma once

#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/presets/profilecontainer.h"
#include "model/result.h"

#include <filesystem>
#include <string_view>

namespace model {

// Preset files ("*.sp": the sing and dance trees of the current mode) and speaker preset files
// ("*.se": one block-11 section). Both are ZIP archives of a metadata entry and block
// encodings. Reading checks every size before it reads, so no file can exhaust memory, and
// gives fresh trees or sections: nothing the caller holds is touched.

inline constexpr std::string_view kProductCode = "tw-h73";
inline constexpr std::string_view kMetadataEntry = "[Metadata]";
inline constexpr std::string_view kSingEntry = "DeviceInfo/0";
inline constexpr std::string_view kDanceEntry = "DeviceInfo/1";
inline constexpr std::string_view kSpeakerEntry = "SpeakerEffect";

// Size limits for reading: a block is at most 180 bytes, a nested archive of eleven stored
// blocks about 2.5 KiB, a whole preset file about 6 KiB.
inline constexpr std::size_t kMaxSectionEntry = 1024;
inline constexpr std::size_t kMaxNestedArchive = std::size_t(16) * 1024;
inline constexpr std::size_t kMaxMetadataEntry = 4096;
inline constexpr std::size_t kMaxPresetFile = std::size_t(1024) * 1024;

struct PresetTrees
{
    ParameterTree sing;
    ParameterTree dance;
};

// Each section of the tree as an entry named "Music" … "System", in block order.
void writeProfileSections(const ParameterTree &tree, ProfileContainer &container);
// Decodes each section's entry into the tree; an absent or short entry leaves the fields it does
// not reach as they were.
Result<void> readProfileSections(ParameterTree &tree, const ProfileContainer &container);

Result<Bytes> writePresetFile(const ParameterTree &sing, const ParameterTree &dance);
// Errors: the ZIP reader's text, "Invalid metadata", the JSON parser's text, "invalid version or
// code", "Invalid data".
Result<PresetTrees> readPresetFile(Bytes bytes);

// The archive of a preset or speaker preset file once its metadata record is checked; the
// errors of readPresetFile up to "invalid version or code".
Result<ProfileContainer> openPresetContainer(Bytes bytes);
// The archive of one family nested in a preset file's archive (its entry `name`).
Result<ProfileContainer> openNestedContainer(const ProfileContainer &outer, std::string_view name);

Result<Bytes> writeSpeakerPresetFile(const ParamNode &section);
Result<ParamNode> readSpeakerPresetFile(Bytes bytes);

// The same on disk; a save replaces the file only once the new one is complete.
Result<void> savePresetFile(
    const std::filesystem::path &path, const ParameterTree &sing, const ParameterTree &dance);
Result<PresetTrees> openPresetFile(const std::filesystem::path &path);
Result<void> saveSpeakerPresetFile(const std::filesystem::path &path, const ParamNode &section);
Result<ParamNode> openSpeakerPresetFile(const std::filesystem::path &path);

} // namespace model
