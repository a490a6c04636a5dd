#pragma once
// Small file operations that never leave a half-written file behind, for the few files the
// game keeps in its data folder (settings, the device id).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace marimo {

class AtomicFile {
public:
    // Writes `contents` to `path` + ".tmp", flushes it to the disk and renames it over `path`, so
    // a crash leaves either the old file or the new one. When something other than a file holds
    // the ".tmp" name (a folder left behind), a unique `path` + ".tmp.XXXXXX" is used instead.
    // Raises std::runtime_error naming the file and the reason; the old file is then untouched
    // and no temporary file is left.
    static void Write(const std::filesystem::path& path, std::string_view contents);

    // Renames a file that cannot be used to `path` + suffix, or + suffix + ".1", ".2", ... when
    // earlier ones exist, so nothing kept aside before is overwritten. Returns the new path;
    // raises std::runtime_error when the rename fails.
    static std::filesystem::path MoveAside(const std::filesystem::path& path, const std::string& suffix);

    // The whole file. Raises std::runtime_error naming the file and the reason, also for a path
    // that is not a regular file (a folder, a FIFO, a device: never waited on) and for a file
    // larger than `maxBytes`.
    static constexpr std::size_t DEFAULT_MAX_READ_BYTES = 16u << 20;
    static std::string Read(const std::filesystem::path& path, std::size_t maxBytes = DEFAULT_MAX_READ_BYTES);
};

}  // namespace marimo
