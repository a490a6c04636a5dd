#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace marimo {
namespace {

std::runtime_error FileError(const std::filesystem::path& path, const std::string& action, int error) {
    return std::runtime_error(path.string() + ": cannot " + action + ": " + std::strerror(error));
}

// Makes the rename itself durable; a failure here only weakens that, so it is not an error.
void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path tmp = path.string() + ".tmp";
    std::FILE* file = std::fopen(tmp.c_str(), "wb");
    if (file == nullptr) throw FileError(tmp, "open for writing", errno);

    int error = 0;
    if (std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() || std::fflush(file) != 0 ||
        ::fsync(::fileno(file)) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error != 0) {
        std::remove(tmp.c_str());
        throw FileError(tmp, "write", error);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        std::remove(tmp.c_str());
        throw FileError(path, "replace", renameError);
    }
    SyncDirectory(path.parent_path());
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path target = path.string() + suffix;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) || std::filesystem::is_symlink(target, ec); ++n) {
        target = path.string() + suffix + "." + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) throw FileError(path, "move aside to " + target.string(), errno);
    SyncDirectory(path.parent_path());
    return target;
}

std::string AtomicFile::Read(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw FileError(path, "open", errno);
    std::string contents;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) contents.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw FileError(path, "read", error);
    return contents;
}

}  // namespace marimo
