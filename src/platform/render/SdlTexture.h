#pragma once
// A texture of an SdlGraphics device. It keeps a copy of its pixels so the device can make the
// white silhouette the hit flash draws with. When the device goes first, the texture turns
// empty (drawing it draws nothing) instead of dangling.

#include <cstdint>
#include <memory>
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

private:
    SDL_Texture* Make(const std::vector<uint8_t>& rgba) const;

    SDL_Renderer* renderer_;
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
    std::shared_ptr<bool> deviceAlive_;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* silhouette_ = nullptr;
};

}  // namespace marimo
