#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/storage/StorageSync.h"

namespace marimo {
namespace {

std::runtime_error FileError(const std::filesystem::path& path, const std::string& action, int error) {
    return std::runtime_error(path.string() + ": cannot " + action + ": " + std::strerror(error));
}

// Makes the rename itself durable; a failure here only weakens that, so it is not an error.
void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the whole text to `fd` and flushes it to the disk; 0 or the error.
int WriteAll(int fd, std::string_view contents) {
    const char* at = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EISDIR || errno == ELOOP || errno == ENXIO || errno == EEXIST)) {
        // Something that is not a file holds the usual name (a folder, a link, a FIFO): write
        // through a name of our own instead, so one stray entry cannot block every save.
        std::string unique = path.string() + ".tmp.XXXXXX";
        fd = ::mkstemp(unique.data());
        if (fd >= 0) {
            ::fchmod(fd, 0644);
            tmp = unique;
        }
    }
    if (fd < 0) throw FileError(tmp, "open for writing", errno);

    int error = WriteAll(fd, contents);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        throw FileError(tmp, "write", error);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(tmp.c_str());
        throw FileError(path, "replace", renameError);
    }
    SyncDirectory(path.parent_path());
    StorageSync::Saved();
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path target = path.string() + suffix;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) || std::filesystem::is_symlink(target, ec); ++n) {
        target = path.string() + suffix + "." + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) throw FileError(path, "move aside to " + target.string(), errno);
    SyncDirectory(path.parent_path());
    StorageSync::Saved();
    return target;
}

std::string AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    // Non-blocking, so a FIFO is refused instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError(path, "open", errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw FileError(path, "read", errno);
    if (S_ISDIR(info.st_mode)) throw FileError(path, "read", EISDIR);
    if (!S_ISREG(info.st_mode)) throw std::runtime_error(path.string() + ": cannot read: not a regular file");
    const auto tooLarge = [&] {
        return std::runtime_error(path.string() + ": cannot read: larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();
    std::string contents;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, "read", errno);
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
        if (contents.size() > maxBytes) throw tooLarge();
    }
    return contents;
}

}  // namespace marimo
