#pragma once

#include "model/result.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace model {

// Whole-file reads and writes for the files the user saves. A write goes to a temporary file
// beside the target and replaces the target only once every byte is on disk, so a failed save
// never destroys the file that was there.

// The file's bytes; "Invalid data" when it is larger than maxSize (checked before reading).
Result<std::vector<std::uint8_t>> readWholeFile(
    const std::filesystem::path &path, std::uintmax_t maxSize);

Result<void> writeWholeFile(
    const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

} // namespace model
