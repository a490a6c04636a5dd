#pragma once
// A sprite: a region of a shared texture with a pivot and a pixels-per-unit scale. Loaded once
// by name from assets/sprites/<name>.svg or .png through the SpriteLibrary and shared.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Graphics.h"

namespace marimo {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec2 uvMin{0.0f, 0.0f};  // region of the texture, 0..1, origin top-left
    glm::vec2 uvMax{1.0f, 1.0f};
    glm::vec2 sizePixels{0.0f};   // size of the region in texture pixels
    glm::vec2 pivot{0.5f, 0.5f};  // 0..1 within the region, origin bottom-left (0.5, 0 = feet)
    float pixelsPerUnit = 100.0f;

    glm::vec2 WorldSize() const { return sizePixels / pixelsPerUnit; }
};

// The texture and UV range to draw with; no sprite means flat colour over the whole quad.
struct SpriteRegion {
    const Texture* texture = nullptr;
    glm::vec2 uvMin{0.0f, 0.0f};
    glm::vec2 uvMax{1.0f, 1.0f};

    static SpriteRegion Of(const Sprite* sprite) {
        if (!sprite) return {};
        return {sprite->texture.get(), sprite->uvMin, sprite->uvMax};
    }
};

class SpriteLibrary {
public:
    // An art pixel of the sprite files per world unit: a 256 px marimo is one unit across.
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 256.0f;

    // Folder the sprites load from: sprites/ under the asset root (AssetRoot::Path()).
    static std::string Directory();
    // The shared sprite of that name; loads it on first use. Throws std::runtime_error naming
    // the name and the folder when no such file exists or it cannot be decoded. Loaded on the
    // current device (Graphics::Current(); the null device gives a texture of the right size).
    static std::shared_ptr<Sprite> Get(const std::string& name);
    // Like Get, with the pivot and pixels-per-unit set for a new sprite entry of that name.
    static std::shared_ptr<Sprite> Get(const std::string& name, glm::vec2 pivot, float pixelsPerUnit);
    static void Clear();
};

}  // namespace marimo
