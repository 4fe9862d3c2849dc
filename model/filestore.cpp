/*
 * Reads a file under a size limit and saves one by writing a temporary sibling, then renaming it
 * over the target. The save order matters: write, flush, sync where available, close, rename. A
 * failure along the way removes the temporary file and leaves the target as it was.
 */
#include "model/filestore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace model {

namespace {

// The error number arrives by value, so building the message cannot overwrite it.
Error systemError(const char *what, const std::filesystem::path &path, int error)
{
    return Error { std::string("cannot ") + what + " " + path.string() + ": "
        + std::strerror(error) };
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

Result<std::vector<std::uint8_t>> readWholeFile(
    const std::filesystem::path &path, std::uintmax_t maxSize)
{
    File file(std::fopen(path.string().c_str(), "rb"));
    if (!file)
        return systemError("open", path, errno);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return Error { "cannot read " + path.string() + ": " + error.message() };
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxSize)
        return Error { "Invalid data" };
    // Read one byte past the size to notice a file that grew meanwhile.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A short count alone may just mean the file shrank; only the stream's error flag marks a
    // failed read.
    if (std::ferror(file.get()))
        return systemError("read", path, errno);
    // Catches growth past the limit: with size and maxSize both 10, an eleventh byte makes got 11.
    if (got > maxSize)
        return Error { "Invalid data" };
    bytes.resize(got);
    return bytes;
}

Result<void> writeWholeFile(
    const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::random_device random;
    std::filesystem::path temporary;
    File file;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        // Extending the target's own path keeps both names in one directory, so the rename need
        // not cross file systems.
        temporary = path;
        temporary += ".tmp-" + std::to_string(random() % 1000000);
        // "x": never reuse a file that happens to exist under the temporary name.
        file.reset(std::fopen(temporary.string().c_str(), "wbx"));
        // Only a name collision is worth another attempt; other errors would repeat.
        if (!file && errno != EEXIST)
            return systemError("write", path, errno);
    }
    if (!file)
        return systemError("write", path, EEXIST);

    const auto abandon = [&](int error) {
        // The file is closed before removal because Windows normally refuses to delete an open
        // one.
        file.reset();
        std::remove(temporary.string().c_str());
        return systemError("write", path, error);
    };
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return abandon(errno);
    // Flushing hands the stream's buffer to the system; fsync() before that would miss the bytes
    // still held in it.
    if (std::fflush(file.get()) != 0)
        return abandon(errno);
#ifndef _WIN32
    if (::fsync(fileno(file.get())) != 0)
        return abandon(errno);
#endif
    // Closing can still report a write error, so it is checked here. release() gives up ownership
    // first, or the deleter would close the stream twice.
    if (std::fclose(file.release()) != 0) {
        // Saved first because remove() may change errno.
        const int error = errno;
        std::remove(temporary.string().c_str());
        return systemError("write", path, error);
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.string().c_str());
        return Error { "cannot write " + path.string() + ": " + error.message() };
    }
    return {};
}

} // namespace model
