#pragma once
// A texture of an SdlGraphics device. It keeps a copy of its pixels so the device can make the
// white silhouette the hit flash draws with. When the device goes first, the texture turns
// empty (drawing it draws nothing) instead of dangling.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Graphics.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace marimo {

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Renderer* renderer, int width, int height, std::vector<uint8_t> rgba,
               std::shared_ptr<bool> deviceAlive);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    // Null once the device is gone.
    SDL_Texture* Handle() const;
    // The same shape in white, made on first use.
    SDL_Texture* Silhouette();
    const std::vector<uint8_t>& Pixels() const { return rgba_; }
    // Every texel fully opaque (e.g. the ground): drawn untinted it needs no blending, which the
    // software renderer does texel by texel, so it is copied instead.
    bool Opaque() const { return opaque_; }
    PixelRect VisibleBounds() const override { return visible_; }
    const std::vector<uint8_t>* Texels() const override { return &rgba_; }
    // Sets the blend `texture` (this one's or one made from it) is drawn with next: none for an
    // opaque texture drawn without translucency, blending otherwise.
    void PrepareBlend(SDL_Texture* texture, bool translucent) const;
    // The texel rectangle (sx, sy, sw, sh) stretched to w x h the way the device stretches it
    // for a draw (linear), mirrored as `flip` says (SDL_RendererFlip bits), and kept: a sprite
    // drawn at a steady size then costs a plain copy instead of a stretch every frame. Kept while
    // they hold at most twice this texture's texels (at least STRETCH_BUDGET_MIN; an atlas page
    // serves many sprites), the least recently used going first. Null once the device is gone or
    // on failure.
    SDL_Texture* Stretched(int sx, int sy, int sw, int sh, int w, int h, int flip);
    // The same with the tint `rgba` (0xRRGGBBAA) multiplied into its texels, so it is copied
    // without the renderer's per-texel tinting; made only for a tint asked for twice in a row
    // (a steady one: a gauge's colour, a shadow's alpha), null before that, for a tint that keeps
    // changing (a fade) and once the device is gone.
    SDL_Texture* Tinted(int sx, int sy, int sw, int sh, int w, int h, int flip, uint32_t rgba);

private:
    static constexpr uint32_t UNTINTED = 0xFFFFFFFFu;
    struct StretchKey {
        int sx, sy, sw, sh, w, h, flip;
        uint32_t tint;
        bool operator==(const StretchKey&) const = default;
    };
    struct StretchHash {
        size_t operator()(const StretchKey& k) const;
    };
    struct Stretch {
        SDL_Texture* texture;
        uint64_t lastUse;
    };
    static constexpr int64_t STRETCH_BUDGET_MIN = 256 * 256;

    SDL_Texture* Make(const std::vector<uint8_t>& rgba) const;
    SDL_Texture* MakeStretch(const StretchKey& key);
    // A texture of w x h from RGBA8 pixels (rows `pitch` bytes apart), in the device's layout.
    SDL_Texture* Upload(const void* rgba, int w, int h, int pitch) const;

    SDL_Renderer* renderer_;
    uint32_t format_;  // the SDL pixel format textures are made in
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
    std::shared_ptr<bool> deviceAlive_;
    bool opaque_ = false;
    PixelRect visible_;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* silhouette_ = nullptr;
    std::unordered_map<StretchKey, Stretch, StretchHash> stretches_;
    int64_t stretchedTexels_ = 0;
    std::unordered_map<StretchKey, uint32_t, StretchHash> lastTint_;  // keyed untinted
    uint64_t uses_ = 0;
};

}  // namespace marimo
