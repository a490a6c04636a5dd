#pragma once
// Pixels of vector sprites, rasterised once and kept in the user's data folder
// (<data>/sprite-cache), keyed by the SVG file's content and the scale it is drawn at, so a
// start-up reads them back instead of rasterising the art again. A changed file gets a new key
// (its old entry is dropped when the new one is written); a damaged or unreadable entry is
// ignored and written again. Without a usable data folder nothing is kept and every load
// rasterises, as before.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marimo {

class SpriteRasterCache {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // width x height x 4 bytes, rows top to bottom
    };

    // The entry for the sprite file `path` at `scale` (1 = its own size).
    SpriteRasterCache(const std::string& path, float scale);

    // The cached pixels, or none (no entry yet, another file content or scale, damaged entry).
    std::optional<Image> Load() const;
    // Keeps `image` for the next start-up; a failure is logged as a warning and loses nothing.
    void Store(const Image& image) const;

    // False when the file could not be read (then there is no key and nothing is cached).
    bool HasKey() const { return hasKey_; }
    const std::filesystem::path& EntryPath() const { return entry_; }

    // Folder of the entries: <data folder>/sprite-cache, or empty when there is no data folder.
    static std::filesystem::path Folder();

private:
    std::string stem_;
    uint64_t contentHash_ = 0;
    uint32_t scaleBits_ = 0;
    bool hasKey_ = false;
    std::filesystem::path entry_;
};

}  // namespace marimo
