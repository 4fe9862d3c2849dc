#pragma once

#include "model/result.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// A ZIP archive in memory, the container of preset files. Written entries are stored without
// compression, with DOS attributes and the time of writing, in the order they were added, each
// slashed name preceded by an entry for its folder. Loaded archives may hold stored or deflated
// entries; entries are found by exact name and are read only on request, each checked against a
// size limit first. Owned by whoever reads or writes one file; any thread, one at a time.
class ProfileContainer
{
public:
    using Bytes = std::vector<std::uint8_t>;
    using Json = nlohmann::ordered_json;

    // What read() accepts unless told otherwise.
    static constexpr std::size_t kDefaultEntryLimit = std::size_t(64) * 1024;

    static ProfileContainer createNew();
    // Fails with the ZIP reader's own text when the bytes are not an archive.
    static Result<ProfileContainer> load(Bytes bytes);

    ProfileContainer(ProfileContainer &&) noexcept;
    ProfileContainer &operator=(ProfileContainer &&) noexcept;
    ~ProfileContainer();

    // The data of an entry, nothing when there is none, "Invalid data" when it claims or expands
    // past the limit, or the ZIP reader's text when it cannot be read (bad checksum, bad data).
    [[nodiscard]] Result<std::optional<Bytes>> read(
        std::string_view name, std::size_t limit = kDefaultEntryLimit) const;
    // The entry's data parsed as JSON (nothing when there is no such entry), or the parser's
    // error text.
    [[nodiscard]] Result<std::optional<Json>> readMetadata(
        std::string_view name, std::size_t limit = 4096) const;

    // Adds an entry, or replaces the data of the one with that name.
    void write(const std::string &name, Bytes data);
    // The record serialised without white space, UTF-8.
    void writeMetadata(const std::string &name, const Json &record);

    // Entry names in archive order, folder entries included.
    [[nodiscard]] std::vector<std::string> names() const;

    // The bytes of an archive with every entry.
    [[nodiscard]] Result<Bytes> buffer() const;
    // The loaded archive with only what write() changed: written entries replaced in their
    // place or added at the end, as buffer() writes them (stored, DOS attributes, the time of
    // writing); every other entry is copied as it was read, its compressed data, method, time
    // and place included. Nothing written gives the loaded bytes unchanged; a new container
    // gives buffer().
    [[nodiscard]] Result<Bytes> amended() const;

private:
    struct Entry
    {
        std::string name;
        std::optional<Bytes> data; // nothing: not yet read from the loaded archive
        bool isDirectory = false;
        bool written = false; // given by write(), not as loaded
    };
    struct Loaded;

    ProfileContainer();
    Entry *entry(std::string_view name);
    [[nodiscard]] const Entry *entry(std::string_view name) const;
    void addFolders(const std::string &name);

    std::vector<Entry> m_entries;
    std::unique_ptr<Loaded> m_loaded;
};

} // namespace model
