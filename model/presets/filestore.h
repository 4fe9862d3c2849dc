#pragma once

#include "model/result.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace model {

// Whole-file reads and writes for the files the user saves; every save of the program, offline
// or from the processor, goes through writeWholeFile. A write goes to a temporary file beside
// the target and replaces the target only once every byte is on disk (file synced, renamed,
// folder synced), so a failed or interrupted save leaves the file that was there as it was and
// no temporary file behind. A symbolic link is written through; a replaced file keeps its
// permissions; a file without write permission is refused.

// The file's bytes; "Invalid data" when it is larger than maxSize (checked before reading).
[[nodiscard]] Result<std::vector<std::uint8_t>> readWholeFile(
    const std::filesystem::path &path, std::uintmax_t maxSize);

[[nodiscard]] Result<void> writeWholeFile(
    const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

} // namespace model
