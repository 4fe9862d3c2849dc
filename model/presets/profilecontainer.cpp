/*
 * Reads and writes ZIP archives in memory through libzip, with a list of entries laid over the
 * archive they were loaded from. Loading records only names; read() takes data from the list if it
 * is there and otherwise unpacks it from the loaded archive without keeping it. Writing changes
 * just the list and marks the entry, and the loaded archive itself is never modified. Output comes
 * from buffer(), which builds a new archive from every entry, or from amended(), which applies the
 * marked entries to a copy of the loaded bytes. Both add entries through one helper and finish
 * through another that closes the archive and reads back the result.
 */
#include "model/presets/profilecontainer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <zip.h>

namespace model {

namespace {

// DOS attribute bits in the low byte of an entry's external attributes.
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::uint32_t kDosArchive = 0x20;

const Error kInvalidData { "Invalid data" };

// Takes over the error: the text belongs to it, so it is copied before zip_error_fini() releases
// it.
std::string zipErrorText(zip_error_t *error)
{
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// The error stays the archive's own, so this must be called before the archive is discarded.
std::string archiveErrorText(zip_t *archive)
{
    return zip_error_strerror(zip_get_error(archive));
}

} // namespace

// A loaded archive: libzip reads from the bytes in place, so they live as long as the handle.
struct ProfileContainer::Loaded
{
    Bytes bytes;
    zip_t *archive = nullptr;

    // The destructor body runs before the members are destroyed, so the archive is closed while
    // its bytes still exist.
    ~Loaded()
    {
        if (archive)
            zip_discard(archive);
    }
};

// These are defaulted here and not in the header because unique_ptr needs the complete Loaded type
// to destroy it.
ProfileContainer::ProfileContainer() = default;
ProfileContainer::ProfileContainer(ProfileContainer &&) noexcept = default;
ProfileContainer &ProfileContainer::operator=(ProfileContainer &&) noexcept = default;
ProfileContainer::~ProfileContainer() = default;

ProfileContainer ProfileContainer::createNew()
{
    return {};
}

Result<ProfileContainer> ProfileContainer::load(Bytes bytes)
{
    zip_error_t error;
    // libzip would open zero bytes as an empty archive; no ZIP tool writes such a file.
    if (bytes.empty()) {
        // The error is set by hand so that empty input gives the same text as other bytes that are
        // not an archive.
        zip_error_init_with_code(&error, ZIP_ER_NOZIP);
        return Error { zipErrorText(&error) };
    }
    auto loaded = std::make_unique<Loaded>();
    loaded->bytes = std::move(bytes);
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays owned by the Loaded object. Bytes
    // must not be resized or replaced from here on.
    zip_source_t *source
        = zip_source_buffer_create(loaded->bytes.data(), loaded->bytes.size(), 0, &error);
    if (!source)
        return Error { zipErrorText(&error) };
    loaded->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!loaded->archive) {
        // A failed open does not take over the source; after a successful one the archive frees
        // it.
        zip_source_free(source);
        return Error { zipErrorText(&error) };
    }
    zip_error_fini(&error);

    ProfileContainer container;
    const zip_int64_t count = zip_get_num_entries(loaded->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Raw names are the bytes as stored, with no character set conversion, so later lookups
        // with the same flag match exactly.
        const char *name
            = zip_get_name(loaded->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name)
            return Error { archiveErrorText(loaded->archive) };
        Entry entry { name, std::nullopt, false, false };
        entry.isDirectory = !entry.name.empty() && entry.name.back() == '/';
        // A folder gets empty data at once, so read() never goes to the archive for it.
        if (entry.isDirectory)
            entry.data = Bytes();
        // The first of two equal names wins, as a name lookup in the archive would.
        if (!container.entry(entry.name))
            container.m_entries.push_back(std::move(entry));
    }
    container.m_loaded = std::move(loaded);
    return container;
}

ProfileContainer::Entry *ProfileContainer::entry(std::string_view name)
{
    for (Entry &e : m_entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

const ProfileContainer::Entry *ProfileContainer::entry(std::string_view name) const
{
    // The cast is harmless because the lookup changes nothing, and the result is const again.
    return const_cast<ProfileContainer *>(this)->entry(name);
}

Result<std::optional<ProfileContainer::Bytes>> ProfileContainer::read(
    std::string_view name, std::size_t limit) const
{
    const Entry *found = entry(name);
    if (!found)
        return std::optional<Bytes>();
    // Data held in the list comes before the archive, so a written entry hides the loaded one. The
    // limit applies to it as well.
    if (found->data) {
        if (found->data->size() > limit)
            return kInvalidData;
        return std::optional<Bytes>(*found->data);
    }

    // An entry without data can only come from load(), since write() and addFolders() always
    // supply some; m_loaded is therefore set here.
    zip_t *archive = m_loaded->archive;
    // libzip needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    const zip_int64_t index = zip_name_locate(archive, key.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0)
        return std::optional<Bytes>();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return Error { archiveErrorText(archive) };
    // Refuse before reading what the directory claims; the read below also stops at the limit
    // in case the data expands past its claim.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
        return kInvalidData;
    zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return Error { archiveErrorText(archive) };
    // One byte more than allowed tells a full entry from an oversized one: with a limit of 1024
    // the buffer holds 1025, and filled reaching 1025 means the data is too long. It also lets an
    // entry of exactly 1024 bytes be read to its end, where libzip checks the checksum.
    Bytes data(limit + 1);
    std::size_t filled = 0;
    // One zip_fread() may give less than asked, so reading goes on until the end of the data or a
    // full buffer.
    while (filled < data.size()) {
        const zip_int64_t got = zip_fread(file, data.data() + filled, data.size() - filled);
        if (got < 0) {
            // The text belongs to the file handle and is copied before the handle is closed.
            std::string text = zip_file_strerror(file);
            zip_fclose(file);
            return Error { text };
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    zip_fclose(file);
    if (filled > limit)
        return kInvalidData;
    data.resize(filled);
    return std::optional<Bytes>(std::move(data));
}

Result<std::optional<ProfileContainer::Json>> ProfileContainer::readMetadata(
    std::string_view name, std::size_t limit) const
{
    auto data = read(name, limit);
    if (!data)
        return Error { data.error() };
    if (!data->has_value())
        return std::optional<Json>();
    const Bytes &bytes = **data;
    // The parser throws on malformed text, empty data included; the exception is turned into an
    // Error here so that it does not leave the model layer.
    try {
        return std::optional<Json>(Json::parse(bytes.begin(), bytes.end()));
    } catch (const Json::exception &e) {
        return Error { e.what() };
    }
}

void ProfileContainer::addFolders(const std::string &name)
{
    // Adds the folder of each slash that is not the last character. For "DeviceInfo/0" the slash
    // is at 10 and 11 < 12, so "DeviceInfo/" is added; for "DeviceInfo/" itself 11 < 11 fails and
    // nothing is added. Outer folders come before inner ones.
    for (std::size_t slash = name.find('/'); slash != std::string::npos && slash + 1 < name.size();
         slash = name.find('/', slash + 1)) {
        const std::string folder = name.substr(0, slash + 1);
        if (!entry(folder))
            m_entries.push_back({ folder, Bytes(), true, true });
    }
}

void ProfileContainer::write(const std::string &name, Bytes data)
{
    // An existing entry keeps its position in the list and its folder flag; only the data and the
    // mark change.
    if (Entry *existing = entry(name)) {
        existing->data = std::move(data);
        existing->written = true;
        return;
    }
    // Must come before the entry itself is appended, so that folders precede their contents in the
    // archive.
    addFolders(name);
    const bool isDirectory = !name.empty() && name.back() == '/';
    m_entries.push_back({ name, std::move(data), isDirectory, true });
}

void ProfileContainer::writeMetadata(const std::string &name, const Json &record)
{
    const std::string text = record.dump();
    write(name, Bytes(text.begin(), text.end()));
}

std::vector<std::string> ProfileContainer::names() const
{
    std::vector<std::string> names;
    for (const Entry &e : m_entries)
        names.push_back(e.name);
    return names;
}

namespace {

using Bytes = ProfileContainer::Bytes;

// Adds an entry as this program writes one (stored, DOS attributes, the given time), or puts the
// data in place of the entry at `replace`.
Result<void> addStored(zip_t *archive, const std::string &name, const Bytes &data, bool isDirectory,
    std::time_t now, std::optional<zip_uint64_t> replace = std::nullopt)
{
    zip_int64_t index = -1;
    if (isDirectory) {
        index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_RAW);
    } else {
        // Empty data passes a null pointer with size 0, because malloc(0) may return null and
        // would look like a lack of memory.
        void *copy = data.empty() ? nullptr : std::malloc(data.size());
        if (!data.empty() && !copy)
            return Error { "out of memory" };
        if (copy)
            std::memcpy(copy, data.data(), data.size());
        // The last argument hands the copy to libzip, which releases it with free(), hence malloc.
        // The copy is needed because libzip reads sources only at zip_close(), when the caller's
        // data may be gone.
        zip_source_t *source = zip_source_buffer(archive, copy, data.size(), 1);
        if (!source) {
            std::free(copy);
            return Error { archiveErrorText(archive) };
        }
        if (replace) {
            // zip_file_replace() returns 0 for success and not an index, so the result is mapped
            // to the form zip_file_add() gives.
            index = zip_file_replace(archive, *replace, source, ZIP_FL_ENC_RAW) == 0
                ? static_cast<zip_int64_t>(*replace)
                : -1;
        } else {
            index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        }
        if (index < 0) {
            // The source passes to the archive only on success. After this point it must not be
            // freed here, even when a later call fails.
            zip_source_free(source);
            return Error { archiveErrorText(archive) };
        }
        // Without this libzip would choose its default compression method.
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0)
            != 0)
            return Error { archiveErrorText(archive) };
    }
    if (index < 0)
        return Error { archiveErrorText(archive) };
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_file_set_mtime(archive, at, now, 0) != 0
        || zip_file_set_external_attributes(
               archive, at, 0, ZIP_OPSYS_DOS, isDirectory ? kDosDirectory : kDosArchive)
            != 0)
        return Error { archiveErrorText(archive) };
    return Result<void>::ok();
}

// Closes the archive into its kept output source and gives the bytes written there; frees both.
Result<Bytes> closeInto(zip_t *archive, zip_source_t *output)
{
    // A failed zip_close() leaves the archive open, so it still has to be discarded. After success
    // the handle is gone and only the kept output source remains.
    if (zip_close(archive) != 0) {
        std::string text = archiveErrorText(archive);
        zip_discard(archive);
        zip_source_free(output);
        return Error { text };
    }
    Bytes bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size has to be known before reading, as the whole archive is read in one call below; a
    // short read counts as a failure.
    if (zip_source_stat(output, &stat) != 0 || zip_source_open(output) != 0) {
        std::string text = zip_error_strerror(zip_source_error(output));
        zip_source_free(output);
        return Error { text };
    }
    bytes.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t got = bytes.empty() ? 0 : zip_source_read(output, bytes.data(), bytes.size());
    zip_source_close(output);
    zip_source_free(output);
    if (got < 0 || static_cast<std::size_t>(got) != bytes.size())
        return Error { "could not read the written archive" };
    return bytes;
}

} // namespace

Result<ProfileContainer::Bytes> ProfileContainer::buffer() const
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer that libzip enlarges as it writes.
    zip_source_t *output = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!output)
        return Error { zipErrorText(&error) };
    zip_t *archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(output);
        return Error { zipErrorText(&error) };
    }
    zip_error_fini(&error);
    // zip_close() would free the source; the bytes are still to be read from it.
    zip_source_keep(output);
    // Releases both references to the output: discarding the archive drops its own, and
    // zip_source_free() drops the one kept above.
    const auto failed = [&](const std::string &text) -> Result<Bytes> {
        zip_discard(archive);
        zip_source_free(output);
        return Error { text };
    };

    // Taken once, so all entries of one archive carry the same time.
    const std::time_t now = std::time(nullptr);
    for (const Entry &e : m_entries) {
        Bytes data;
        if (e.data) {
            data = *e.data;
        } else if (!e.isDirectory) {
            // Uses the default limit, so a loaded entry of more than 64 KiB makes buffer() fail;
            // amended() copies such an entry without reading it.
            auto loaded = read(e.name);
            if (!loaded)
                return failed(loaded.error().toStdString());
            data = std::move(**loaded);
        }
        if (auto added = addStored(archive, e.name, data, e.isDirectory, now); !added)
            return failed(added.error().toStdString());
    }
    return closeInto(archive, output);
}

Result<ProfileContainer::Bytes> ProfileContainer::amended() const
{
    if (!m_loaded)
        return buffer();
    // The marks decide, not the data: writing identical bytes still counts as a change.
    if (std::none_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.written; }))
        return m_loaded->bytes;

    // libzip may write the new archive over the old one's buffer (it keeps the part before the
    // first change in place) and then owns that buffer: it gets a copy of the loaded bytes.
    const Bytes &loaded = m_loaded->bytes;
    void *copy = std::malloc(loaded.size());
    if (!copy)
        return Error { "out of memory" };
    std::memcpy(copy, loaded.data(), loaded.size());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *output = zip_source_buffer_create(copy, loaded.size(), 1, &error);
    if (!output) {
        std::free(copy);
        return Error { zipErrorText(&error) };
    }
    // Unlike in buffer(), no ZIP_TRUNCATE: the existing entries are kept, and those not touched
    // below are carried over without being unpacked.
    zip_t *archive = zip_open_from_source(output, 0, &error);
    if (!archive) {
        zip_source_free(output);
        return Error { zipErrorText(&error) };
    }
    zip_error_fini(&error);
    zip_source_keep(output);

    const std::time_t now = std::time(nullptr);
    for (const Entry &e : m_entries) {
        if (!e.written)
            continue;
        const zip_int64_t index = zip_name_locate(archive, e.name.c_str(), ZIP_FL_ENC_RAW);
        // A folder already in the archive has no data to replace, so its entry is left as it was.
        if (index >= 0 && e.isDirectory)
            continue;
        // Stays empty for a name the archive lacks, and addStored() then appends the entry. List
        // order puts new folders before their files here too.
        std::optional<zip_uint64_t> replace;
        if (index >= 0)
            replace = static_cast<zip_uint64_t>(index);
        if (auto added
            = addStored(archive, e.name, e.data.value_or(Bytes()), e.isDirectory, now, replace);
            !added) {
            zip_discard(archive);
            zip_source_free(output);
            return Error { added.error() };
        }
    }
    return closeInto(archive, output);
}

} // namespace model
