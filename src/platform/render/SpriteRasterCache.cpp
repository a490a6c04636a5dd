/*
 * Turns a sprite file and a scale into an entry name, then reads or writes pixels under that name.
 * The constructor hashes the file and fixes the entry path; without a readable file and a data
 * folder there is no key, and Load and Store return at once. Load accepts an entry only if its
 * header repeats the key and its length matches. Store writes a temporary file, renames it into
 * place and only then deletes the entries it replaces.
 */
#include "platform/render/SpriteRasterCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace marimo {

namespace {

constexpr char kMagic[4] = {'M', 'S', 'P', 'R'};
constexpr uint32_t kVersion = 1;
constexpr int kMaxSide = 16384;

// Entry layout: magic, version, width, height, scale bits, content hash, then the pixels.
struct Header {
    // Written and read as raw memory, so the order and sizes of these fields are the file format;
    // a change here needs a new kVersion. The six 4-byte fields fill 24 bytes, which puts
    // contentHash on an 8-byte boundary.
    char magic[4];
    uint32_t version;
    int32_t width;
    int32_t height;
    uint32_t scaleBits;
    uint32_t pad;
    uint64_t contentHash;
};

// The whole file, or none when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) bytes.resize(static_cast<size_t>(size));
        std::rewind(f);
    }
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    // A file that shrinks during the read gives a short count, and one that grows leaves a byte
    // for fgetc; both return none. An empty file passes and gives an empty string.
    bool ok = got == bytes.size() && std::fgetc(f) == EOF && !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

uint64_t Fnv1a64(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Pads with zeros to a fixed width, which Store relies on when it recognises entries by name
// length. The buffer holds 16 digits and the terminator, so `digits` must not exceed 16.
std::string Hex(uint64_t v, int digits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

std::filesystem::path SpriteRasterCache::Folder() {
    try {
        return Device::DataDirectory() / "sprite-cache";
    } catch (const std::exception&) {
        return {};
    }
}

SpriteRasterCache::SpriteRasterCache(const std::string& path, float scale) {
    std::optional<std::string> bytes = ReadAll(path);
    if (!bytes) return;
    std::filesystem::path folder = Folder();
    if (folder.empty()) return;
    stem_ = std::filesystem::path(path).stem().string();
    contentHash_ = Fnv1a64(*bytes);
    // The raw bits make scales compare exactly and give a fixed-width name part: 1.0f becomes
    // 3f800000.
    std::memcpy(&scaleBits_, &scale, sizeof scaleBits_);
    entry_ = folder / (stem_ + "-" + Hex(contentHash_, 16) + "-" + Hex(scaleBits_, 8) + ".rgba");
    // Set last, so a true hasKey_ means the hash, scale bits and path are all filled in.
    hasKey_ = true;
}

std::optional<SpriteRasterCache::Image> SpriteRasterCache::Load() const {
    if (!hasKey_) return std::nullopt;
    std::FILE* f = std::fopen(entry_.c_str(), "rb");
    if (!f) return std::nullopt;
    std::optional<Image> out;
    Header h{};
    // The side limits are tested before the resize below, so a damaged header cannot ask for more
    // than 16384 x 16384 x 4 bytes, which is 1 GiB.
    if (std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, 4) == 0 &&
        h.version == kVersion && h.contentHash == contentHash_ && h.scaleBits == scaleBits_ && h.width > 0 &&
        h.height > 0 && h.width <= kMaxSide && h.height <= kMaxSide) {
        Image image;
        image.width = h.width;
        image.height = h.height;
        image.rgba.resize(static_cast<size_t>(h.width) * h.height * 4);
        // Exactly as long as it says, or it is damaged.
        if (std::fread(image.rgba.data(), 1, image.rgba.size(), f) == image.rgba.size() &&
            std::fgetc(f) == EOF)
            out = std::move(image);
    }
    std::fclose(f);
    return out;
}

void SpriteRasterCache::Store(const Image& image) const {
    // The pixel count must match the sides, because Load rejects an entry whose length differs
    // from its header.
    if (!hasKey_ || image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return;
    std::error_code ec;
    std::filesystem::path folder = entry_.parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Warning("SpriteRasterCache: cannot make " + folder.string() + ": " + ec.message());
        return;
    }
    // Written aside and renamed over, so a reader never sees half an entry.
    std::filesystem::path temp = entry_;
    temp += "." + std::to_string(::getpid()) + ".tmp";  // games started side by side write apart
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, 4);
        h.version = kVersion;
        h.width = image.width;
        h.height = image.height;
        h.scaleBits = scaleBits_;
        h.contentHash = contentHash_;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(image.rgba.data()),
                  static_cast<std::streamsize>(image.rgba.size()));
        // Pushes buffered bytes out now, so that a failed write shows in the stream state before
        // the rename.
        out.flush();
        if (!out) {
            Log::Warning("SpriteRasterCache: cannot write " + temp.string());
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // The block above has closed the stream by now, and the temporary file lies in the same
    // folder, so this is a plain rename.
    std::filesystem::rename(temp, entry_, ec);
    if (ec) {
        Log::Warning("SpriteRasterCache: cannot keep " + entry_.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return;
    }
    // Entries of earlier versions of this art at this scale are of no more use.
    const std::string prefix = stem_ + "-";
    const std::string suffix = "-" + Hex(scaleBits_, 8) + ".rgba";
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        // Only the 16 hash digits may differ. For stem "hero" at scale 1 the length is 5 + 16 + 14
        // = 35, so an entry of "hero-big", at 39, is left alone although it starts with "hero-".
        if (e.path() == entry_ || name.size() != prefix.size() + 16 + suffix.size()) continue;
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            std::filesystem::remove(e.path(), ec);
    }
}

}  // namespace marimo
