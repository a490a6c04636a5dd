#include "platform/render/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/assets/AssetRoot.h"
#include "platform/render/SpriteAtlas.h"

namespace marimo {

namespace {

// A sprite's place on an atlas page.
struct Region {
    std::shared_ptr<Texture> page;
    PixelRect rect;     // page texels
    PixelRect visible;  // its texels with alpha, in its own texels
};

struct Cache {
    uint64_t device = 0;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::tuple<std::string, float, float, float>, std::shared_ptr<Sprite>> sprites;
    // The atlas list, read on first use; a page is packed when one of its sprites is first asked for.
    bool atlasRead = false;
    SpriteAtlas::List atlas;
    std::map<std::string, size_t> pageOf;
    std::vector<bool> pagePacked;
    std::map<std::string, Region> regions;
};

void Reset(Cache& cache) {
    cache.textures.clear();
    cache.sprites.clear();
    cache.atlasRead = false;
    cache.atlas = {};
    cache.pageOf.clear();
    cache.pagePacked.clear();
    cache.regions.clear();
}

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Sprite names are plain file names inside the folder, never paths out of it.
bool SafeName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    return name.front() != '/';
}

std::shared_ptr<Texture> LoadNamed(const std::string& name) {
    Cache& cache = TheCache();
    if (auto it = cache.textures.find(name); it != cache.textures.end()) return it->second;
    const std::string dir = SpriteLibrary::Directory();
    if (!SafeName(name))
        throw std::runtime_error("SpriteLibrary: invalid sprite name '" + name + "' (sprites are files in " + dir + ")");
    Graphics* g = Graphics::Current();
    std::string path;
    for (const char* ext : {".svg", ".png"}) {
        std::string candidate = dir + "/" + name + ext;
        std::error_code ignored;  // a name too long for the file system is simply not there
        if (std::filesystem::exists(candidate, ignored)) {
            path = candidate;
            break;
        }
    }
    if (path.empty())
        throw std::runtime_error("SpriteLibrary: no sprite '" + name + "' (" + name + ".svg or " + name + ".png) in " + dir);
    std::shared_ptr<Texture> texture;
    try {
        texture = g->LoadTexture(path);
    } catch (const std::exception& e) {
        throw std::runtime_error("SpriteLibrary: sprite '" + name + "' in " + dir + " cannot be decoded: " + e.what());
    }
    cache.textures[name] = texture;
    return texture;
}

void PackPage(size_t index) {
    Cache& cache = TheCache();
    const SpriteAtlas::Page& page = cache.atlas.pages[index];
    std::vector<std::shared_ptr<Texture>> loaded;
    std::vector<SpriteAtlas::Image> images;
    for (const std::string& name : page.sprites) {
        loaded.push_back(LoadNamed(name));
        const Texture& t = *loaded.back();
        if (!t.Texels()) return;  // the device keeps no texels: each sprite stays on its own texture
        images.push_back({t.Width(), t.Height(), t.Texels()});
    }
    SpriteAtlas::Packed packed = SpriteAtlas::Pack(page.name, images, cache.atlas.maxSide, cache.atlas.padding);
    std::shared_ptr<Texture> texture = Graphics::Current()->CreateTexture(packed.width, packed.height, packed.rgba);
    for (size_t i = 0; i < page.sprites.size(); ++i) {
        cache.regions[page.sprites[i]] = {texture, packed.regions[i], packed.visible[i]};
        cache.textures.erase(page.sprites[i]);  // drawn from the page from now on
    }
}

// The sprite's place on its atlas page, packing the page first; null for a sprite on no page.
const Region* RegionOf(const std::string& name) {
    Cache& cache = TheCache();
    if (!cache.atlasRead) {
        cache.atlasRead = true;
        const std::string path = SpriteLibrary::AtlasList();
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            cache.atlas = SpriteAtlas::Read(path);
            cache.pagePacked.assign(cache.atlas.pages.size(), false);
            for (size_t i = 0; i < cache.atlas.pages.size(); ++i)
                for (const std::string& s : cache.atlas.pages[i].sprites) cache.pageOf[s] = i;
        }
    }
    auto page = cache.pageOf.find(name);
    if (page == cache.pageOf.end()) return nullptr;
    if (!cache.pagePacked[page->second]) {
        cache.pagePacked[page->second] = true;
        PackPage(page->second);
    }
    auto it = cache.regions.find(name);
    return it == cache.regions.end() ? nullptr : &it->second;
}

}  // namespace

void Sprite::FitDrawnPart() {
    drawMin = glm::vec2(0.0f), drawMax = glm::vec2(1.0f);
    if (texture) FitDrawnPart(texture->VisibleBounds());
}

void Sprite::FitDrawnPart(const PixelRect& seen) {
    drawMin = glm::vec2(0.0f), drawMax = glm::vec2(1.0f);
    const int w = static_cast<int>(sizePixels.x), h = static_cast<int>(sizePixels.y);
    if (w <= 0 || h <= 0 || seen.w <= 0 || seen.h <= 0) return;  // nothing visible: kept whole, as it was made
    const int x0 = std::max(0, seen.x - 1), y0 = std::max(0, seen.y - 1);
    const int x1 = std::min(w, seen.x + seen.w + 1), y1 = std::min(h, seen.y + seen.h + 1);
    drawMin = glm::vec2(x0, y0) / sizePixels;
    drawMax = glm::vec2(x1, y1) / sizePixels;
}

std::string SpriteLibrary::Directory() {
    return AssetRoot::Path() + "/sprites";
}

std::string SpriteLibrary::AtlasList() { return Directory() + "/atlas.json"; }

std::shared_ptr<Sprite> SpriteLibrary::Get(const std::string& name) {
    return Get(name, glm::vec2(0.5f, 0.5f), DEFAULT_PIXELS_PER_UNIT);
}

std::shared_ptr<Sprite> SpriteLibrary::Get(const std::string& name, glm::vec2 pivot, float pixelsPerUnit) {
    Cache& cache = TheCache();
    // A new device cannot draw the old device's textures.
    if (cache.device != Graphics::DeviceSerial()) {
        Reset(cache);
        cache.device = Graphics::DeviceSerial();
    }
    if (!(pixelsPerUnit > 0.0f))
        throw std::invalid_argument("SpriteLibrary: pixels per unit of sprite '" + name + "' must be above 0");
    auto key = std::make_tuple(name, pivot.x, pivot.y, pixelsPerUnit);
    if (auto it = cache.sprites.find(key); it != cache.sprites.end()) return it->second;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    if (!SafeName(name))
        throw std::runtime_error("SpriteLibrary: invalid sprite name '" + name + "' (sprites are files in " + Directory() + ")");
    if (Graphics::Current() == nullptr)
        throw std::runtime_error("SpriteLibrary: cannot load sprite '" + name + "' from " + Directory() + ": no graphics device");
    if (const Region* region = RegionOf(name)) {
        sprite->texture = region->page;
        const glm::vec2 page(region->page->Width(), region->page->Height());
        sprite->uvMin = glm::vec2(region->rect.x, region->rect.y) / page;
        sprite->uvMax = glm::vec2(region->rect.x + region->rect.w, region->rect.y + region->rect.h) / page;
        sprite->sizePixels = glm::vec2(region->rect.w, region->rect.h);
        sprite->FitDrawnPart(region->visible);
    } else {
        sprite->texture = LoadNamed(name);
        sprite->sizePixels = glm::vec2(sprite->texture->Width(), sprite->texture->Height());
        sprite->FitDrawnPart();
    }
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    cache.sprites.emplace(key, sprite);
    return sprite;
}

void SpriteLibrary::Clear() { Reset(TheCache()); }

}  // namespace marimo
