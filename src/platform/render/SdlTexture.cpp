/*
 * Uploads RGBA pixels to an SDL texture and keeps them, so that a white copy can be built the
 * first time it is asked for. Both SDL textures belong to the renderer, and a flag shared with the
 * device decides whether they may still be used or destroyed.
 */
#include "platform/render/SdlTexture.h"

#include <SDL.h>

namespace marimo {

SdlTexture::SdlTexture(SDL_Renderer* renderer, int width, int height, std::vector<uint8_t> rgba,
                       std::shared_ptr<bool> deviceAlive)
    : renderer_(renderer), width_(width), height_(height), rgba_(std::move(rgba)), deviceAlive_(std::move(deviceAlive)) {
    texture_ = Make(rgba_);
}

SdlTexture::~SdlTexture() {
    // The renderer frees its textures itself when it goes first.
    if (!*deviceAlive_) return;
    if (texture_) SDL_DestroyTexture(texture_);
    if (silhouette_) SDL_DestroyTexture(silhouette_);
}

SDL_Texture* SdlTexture::Make(const std::vector<uint8_t>& rgba) const {
    if (width_ <= 0 || height_ <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba.data(), width_ * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* SdlTexture::Handle() const { return *deviceAlive_ ? texture_ : nullptr; }

SDL_Texture* SdlTexture::Silhouette() {
    if (!*deviceAlive_) return nullptr;
    if (!silhouette_) {
        std::vector<uint8_t> white = rgba_;
        // Only the colour bytes change, so the shape survives in the alpha: (10, 20, 30, 128)
        // becomes (255, 255, 255, 128).
        for (size_t i = 0; i + 3 < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
        silhouette_ = Make(white);
    }
    return silhouette_;
}

}  // namespace marimo
