#include "model/presets/filestore.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace model {

namespace {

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
    if (size > maxSize)
        return Error { "Invalid data" };
    // Read one byte past the size to notice a file that grew meanwhile.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()))
        return systemError("read", path, errno);
    if (got > maxSize)
        return Error { "Invalid data" };
    bytes.resize(got);
    return bytes;
}

#ifndef _WIN32

namespace {

// Signals that end the process by default. While a save runs they are held back, so that the
// temporary file is removed before the process ends as it would have; a save is short.
constexpr int kEndingSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ };
volatile std::sig_atomic_t g_heldSignal = 0;

extern "C" void holdSignal(int signal)
{
    g_heldSignal = signal;
}

// Installs the holding handler where the default action is in force (a signal the program
// ignores or handles itself is left alone) and on leaving restores the actions and delivers a
// held signal. Saves run on one thread at a time.
class SignalHold
{
public:
    SignalHold()
    {
        g_heldSignal = 0;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            struct sigaction current = {};
            if (::sigaction(kEndingSignals[i], nullptr, &current) != 0
                || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction hold = {};
            hold.sa_handler = holdSignal;
            sigemptyset(&hold.sa_mask);
            if (::sigaction(kEndingSignals[i], &hold, &m_previous[i]) == 0)
                m_installed[i] = true;
        }
    }
    ~SignalHold()
    {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (m_installed[i])
                ::sigaction(kEndingSignals[i], &m_previous[i], nullptr);
        }
        if (const int signal = g_heldSignal; signal != 0) {
            g_heldSignal = 0;
            std::raise(signal);
        }
    }
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

    // True once a signal arrived: the save stops where it is.
    [[nodiscard]] bool interrupted() const { return g_heldSignal != 0; }

private:
    struct sigaction m_previous[std::size(kEndingSignals)] = {};
    bool m_installed[std::size(kEndingSignals)] = {};
};

// The file a path finally names: a symbolic link is written through, not replaced.
std::filesystem::path followLinks(std::filesystem::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool writeAll(int fd, const std::vector<std::uint8_t> &bytes, const SignalHold &hold)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR && !hold.interrupted())
            continue;
        if (wrote <= 0) {
            if (wrote == 0 || hold.interrupted())
                errno = wrote == 0 ? EIO : EINTR;
            return false;
        }
        done += std::size_t(wrote);
    }
    return true;
}

int syncRetrying(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

Result<void> writeWholeFile(
    const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    const std::filesystem::path target = followLinks(path);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty())
        directory = ".";

    // An existing file keeps its permissions (and owner, where allowed); one that may not be
    // written is not replaced behind its owner's back, whoever runs the program.
    struct stat existing = {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return systemError("write", path, EISDIR);
        if (::access(target.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)
            return systemError("write", path, EACCES);
    } else if (errno != ENOENT) {
        return systemError("write", path, errno);
    }

    SignalHold hold;
    std::random_device random;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp-";
        name += std::to_string(random() % 1000000);
        temporary = directory / name;
        // O_EXCL: never reuse a file that happens to exist under the temporary name.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return systemError("write", path, errno);
    }
    if (fd < 0)
        return systemError("write", path, EEXIST);

    const auto abandon = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return systemError("write", path, hold.interrupted() ? EINTR : error);
    };
    if (exists) {
        // Not every file system lets the owner be given away; the permissions matter more.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // keep going: a file owned by the saver is still a complete save
        }
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            return abandon(errno);
    }
    if (!writeAll(fd, bytes, hold))
        return abandon(errno);
    if (syncRetrying(fd) != 0 || hold.interrupted())
        return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || hold.interrupted())
        return abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon(errno);
    // The new name is durable only once the directory is on disk too.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return systemError("write", path, errno);
    const int synced = syncRetrying(dirFd);
    const int syncError = errno;
    ::close(dirFd);
    if (synced != 0)
        return systemError("write", path, syncError);
    return Result<void>::ok();
}

#else

Result<void> writeWholeFile(
    const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    File file(std::fopen(temporary.string().c_str(), "wbx"));
    if (!file)
        return systemError("write", path, errno);
    const auto abandon = [&](int error) {
        file.reset();
        std::remove(temporary.string().c_str());
        return systemError("write", path, error);
    };
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return abandon(errno);
    if (std::fflush(file.get()) != 0)
        return abandon(errno);
    if (std::fclose(file.release()) != 0)
        return abandon(errno);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.string().c_str());
        return Error { "cannot write " + path.string() + ": " + error.message() };
    }
    return {};
}

#endif

} // namespace model
