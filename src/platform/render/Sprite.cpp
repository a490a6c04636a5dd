/*
 * Finds sprite images by name, has the current device decode them and hands out shared sprites
 * from one process-wide cache. Get first empties the cache if the device has changed, then looks
 * for the exact name, pivot and scale, and on a miss takes the texture from LoadNamed. Textures
 * are keyed by name alone, so sprites differing only in pivot or scale share one. The cache takes
 * no lock, so it must not be used from several threads at once.
 */
#include "platform/render/Sprite.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>

#include "platform/assets/AssetRoot.h"

namespace marimo {

namespace {

// `device` is the serial of the device the entries were loaded on; the sprite key is name, pivot
// x, pivot y and pixels per unit.
struct Cache {
    uint64_t device = 0;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::tuple<std::string, float, float, float>, std::shared_ptr<Sprite>> sprites;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Sprite names are plain file names inside the folder, never paths out of it.
bool SafeName(const std::string& name) {
    // Two dots are refused anywhere, even in "a..b". Ruling out the empty name here is what makes
    // front() below valid.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    // The cast keeps UTF-8 bytes above 127 from turning negative and being taken for control
    // characters.
    for (char c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    // Only a leading slash is refused: "ui/heart" passes and names a file in a subfolder.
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
    // The order matters: when both files exist, the .svg is used.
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
    // Reached only after a successful load, so a failed name is looked up on disk again next time.
    cache.textures[name] = texture;
    return texture;
}

}  // namespace

std::string SpriteLibrary::Directory() {
    return AssetRoot::Path() + "/sprites";
}

std::shared_ptr<Sprite> SpriteLibrary::Get(const std::string& name) {
    return Get(name, glm::vec2(0.5f, 0.5f), DEFAULT_PIXELS_PER_UNIT);
}

std::shared_ptr<Sprite> SpriteLibrary::Get(const std::string& name, glm::vec2 pivot, float pixelsPerUnit) {
    Cache& cache = TheCache();
    // A new device cannot draw the old device's textures.
    if (cache.device != Graphics::DeviceSerial()) {
        cache.textures.clear();
        cache.sprites.clear();
        cache.device = Graphics::DeviceSerial();
    }
    // Written as a negation so that NaN is refused too; as part of the key it would upset the
    // map's ordering.
    if (!(pixelsPerUnit > 0.0f))
        throw std::invalid_argument("SpriteLibrary: pixels per unit of sprite '" + name + "' must be above 0");
    auto key = std::make_tuple(name, pivot.x, pivot.y, pixelsPerUnit);
    if (auto it = cache.sprites.find(key); it != cache.sprites.end()) return it->second;
    auto texture = LoadNamed(name);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    // The UV range keeps its default of 0 to 1, so the size is that of the whole texture.
    sprite->sizePixels = glm::vec2(texture->Width(), texture->Height());
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    cache.sprites.emplace(key, sprite);
    return sprite;
}

// Sprites held elsewhere stay alive through their shared pointers, but the next Get of the same
// name makes a new object.
void SpriteLibrary::Clear() {
    Cache& cache = TheCache();
    cache.textures.clear();
    cache.sprites.clear();
}

}  // namespace marimo
