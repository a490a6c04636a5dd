/*
 * Keeps one image's RGBA8 texels in memory and derives renderer textures from them: the plain one
 * at construction, the white one on first request, and a cache of resized, mirrored or tinted
 * copies. All of them pass through Upload, which converts to the format picked in the constructor.
 * Stretched and Tinted end in MakeStretch, which keeps the cache, its texel total and the use
 * counter that decides eviction. Handle, Silhouette and MakeStretch return null once the flag
 * shared with the device turns false, because the renderer's textures die with it.
 */
#include "platform/render/SdlTexture.h"

#include <SDL.h>

#include <algorithm>

namespace marimo {

// `rgba` must hold width * height * 4 bytes, as the alpha scan below indexes it by the given size.
SdlTexture::SdlTexture(SDL_Renderer* renderer, int width, int height, std::vector<uint8_t> rgba,
                       std::shared_ptr<bool> deviceAlive)
    : renderer_(renderer), width_(width), height_(height), rgba_(std::move(rgba)), deviceAlive_(std::move(deviceAlive)) {
    // The software renderer blits fastest in ARGB (its offscreen target's layout); others keep RGBA.
    SDL_RendererInfo info{};
    // A failed query falls back to RGBA32, for which Upload needs no conversion.
    format_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) ? SDL_PIXELFORMAT_ARGB8888
                                                                                                : SDL_PIXELFORMAT_RGBA32;
    opaque_ = !rgba_.empty();
    // The minimums start past the far edge and the maximums at -1, so the first texel with any
    // alpha sets all four, and maxX stays -1 when there is none.
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Alpha is the fourth byte of a texel: in an image 10 wide, texel (2, 1) has it at (1
            // * 10 + 2) * 4 + 3 = 51.
            const uint8_t alpha = rgba_[(static_cast<size_t>(y) * width_ + x) * 4 + 3];
            opaque_ = opaque_ && alpha == 255;
            if (alpha == 0) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // Both ends are inclusive, hence the + 1: visible columns 3 to 7 give a width of 5.
    visible_ = maxX < 0 ? PixelRect{0, 0, 0, 0} : PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
    texture_ = Make(rgba_);
}

SdlTexture::~SdlTexture() {
    // The renderer frees its textures itself when it goes first.
    if (!*deviceAlive_) return;
    if (texture_) SDL_DestroyTexture(texture_);
    if (silhouette_) SDL_DestroyTexture(silhouette_);
    // The map holds bare pointers, so its textures have to be destroyed by hand.
    for (const auto& [key, st] : stretches_) SDL_DestroyTexture(st.texture);
}

SDL_Texture* SdlTexture::Make(const std::vector<uint8_t>& rgba) const {
    if (width_ <= 0 || height_ <= 0) return nullptr;
    SDL_Texture* t = Upload(rgba.data(), width_, height_, width_ * 4);
    // Only textures made here are scaled when drawn; the copies from MakeStretch already have
    // their final size and go straight to Upload.
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* SdlTexture::Upload(const void* rgba, int w, int h, int pitch) const {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    if (format_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(t, nullptr, rgba, pitch);
    } else {
        // The converted rows are packed tightly, so the pitch changes from the caller's to w * 4.
        std::vector<uint8_t> converted(static_cast<size_t>(w) * h * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format_, converted.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, converted.data(), w * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The blend mode is state of the SDL texture and stays until set again, so this has to run before
// a draw whose translucency may differ from the last. Textures that are not opaque keep the
// blending Upload gave them.
void SdlTexture::PrepareBlend(SDL_Texture* texture, bool translucent) const {
    if (opaque_ && texture) SDL_SetTextureBlendMode(texture, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

SDL_Texture* SdlTexture::Handle() const { return *deviceAlive_ ? texture_ : nullptr; }

SDL_Texture* SdlTexture::Silhouette() {
    if (!*deviceAlive_) return nullptr;
    if (!silhouette_) {
        std::vector<uint8_t> white = rgba_;
        // Alpha is left alone, so soft edges keep their shape. If Make fails, silhouette_ stays
        // null and the next call tries again.
        for (size_t i = 0; i + 3 < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
        silhouette_ = Make(white);
    }
    return silhouette_;
}

size_t SdlTexture::StretchHash::operator()(const StretchKey& k) const {
    // Xor and multiply per field make the order count, so keys with w and h swapped normally hash
    // apart. Only fields that == compares may be mixed in, or equal keys could miss each other.
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : {uint32_t(k.sx), uint32_t(k.sy), uint32_t(k.sw), uint32_t(k.sh), uint32_t(k.w), uint32_t(k.h),
                       uint32_t(k.flip), k.tint})
        h = (h ^ v) * 1099511628211ull;
    return static_cast<size_t>(h);
}

SDL_Texture* SdlTexture::Stretched(int sx, int sy, int sw, int sh, int w, int h, int flip) {
    return MakeStretch({sx, sy, sw, sh, w, h, flip, UNTINTED});
}

SDL_Texture* SdlTexture::Tinted(int sx, int sy, int sw, int sh, int w, int h, int flip, uint32_t rgba) {
    // An all-white, opaque tint changes no texel, so it shares the untinted entry.
    if (rgba == UNTINTED) return Stretched(sx, sy, sw, sh, w, h, flip);
    const StretchKey plain{sx, sy, sw, sh, w, h, flip, UNTINTED};
    StretchKey key = plain;
    key.tint = rgba;
    if (stretches_.count(key)) return MakeStretch(key);
    // Asked for with the same tint last time too: steady, so worth baking.
    if (lastTint_.size() > 512) lastTint_.clear();
    // For tints A, B, B the first call stores A and the second replaces it with B, both returning
    // null; the third finds B and bakes it. Emptying a full table only makes steady tints wait one
    // more request.
    auto [it, fresh] = lastTint_.try_emplace(plain, rgba);
    if (fresh || it->second != rgba) {
        it->second = rgba;
        return nullptr;
    }
    return MakeStretch(key);
}

SDL_Texture* SdlTexture::MakeStretch(const StretchKey& key) {
    const auto [sx, sy, sw, sh, w, h, flip, tint] = key;
    if (!*deviceAlive_ || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return nullptr;
    // The area must lie wholly inside the image, or SDL would clip it and the copy would no longer
    // match its key.
    if (sx < 0 || sy < 0 || sx + sw > width_ || sy + sh > height_) return nullptr;
    // Counted before the lookup, so the entry used now carries the highest stamp.
    ++uses_;
    if (auto it = stretches_.find(key); it != stretches_.end()) {
        it->second.lastUse = uses_;
        return it->second.texture;
    }
    // This surface borrows rgba_ without copying it, and freeing the surface leaves those pixels
    // in place.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(rgba_.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* made = nullptr;
    SDL_Rect area{sx, sy, sw, sh};
    bool copied = false;
    if (from && to) {
        if (sw == w && sh == h) {
            // The same size is a plain copy of the texels, as the renderer would take them.
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            // With blending left on, SDL would mix the texels into the cleared target and darken
            // the translucent ones.
            copied = SDL_BlitSurface(from, &area, to, nullptr) == 0;
        } else {
            copied = SDL_SoftStretchLinear(from, &area, to, nullptr) == 0;
        }
    }
    if (copied) {
        auto* px = static_cast<uint32_t*>(to->pixels);
        // Rows may be padded, so steps between them use the pitch in texels, not w.
        const int stride = to->pitch / 4;
        if (flip & SDL_FLIP_HORIZONTAL)
            for (int y = 0; y < h; ++y) std::reverse(px + y * stride, px + y * stride + w);
        // Only the upper half is walked, since each swap settles two rows; an odd middle row stays
        // put.
        if (flip & SDL_FLIP_VERTICAL)
            for (int y = 0; y < h / 2; ++y) std::swap_ranges(px + y * stride, px + y * stride + w, px + (h - 1 - y) * stride);
        if (tint != UNTINTED) {
            // Each channel times the tint's, as the renderer's tinted copy takes it.
            const uint32_t m[4] = {tint >> 24, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF, tint & 0xFF};
            for (int y = 0; y < h; ++y) {
                auto* row = static_cast<uint8_t*>(to->pixels) + static_cast<size_t>(y) * to->pitch;
                for (int x = 0; x < w * 4; ++x) row[x] = static_cast<uint8_t>(row[x] * m[x & 3] / 255);
            }
        }
        made = Upload(to->pixels, w, h, to->pitch);
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (!made) return nullptr;
    // A 100 x 100 texture gets the minimum of 65536 texels, a 1024 x 1024 page gets 2097152.
    const int64_t budget = std::max<int64_t>(STRETCH_BUDGET_MIN, 2 * static_cast<int64_t>(width_) * height_);
    // Room is made before the new copy goes in, so it cannot evict itself; one larger than the
    // whole budget empties the cache and is kept alone. Eviction destroys textures returned by
    // earlier calls, so a caller must not hold such a pointer across another request.
    while (!stretches_.empty() && stretchedTexels_ + static_cast<int64_t>(w) * h > budget) {
        auto oldest = std::min_element(stretches_.begin(), stretches_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        stretchedTexels_ -= static_cast<int64_t>(oldest->first.w) * oldest->first.h;
        SDL_DestroyTexture(oldest->second.texture);
        stretches_.erase(oldest);
    }
    stretches_.emplace(key, Stretch{made, uses_});
    stretchedTexels_ += static_cast<int64_t>(w) * h;
    return made;
}

}  // namespace marimo
