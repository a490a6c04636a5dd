#include "platform/render/SdlGraphics.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "platform/core/Log.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/SpriteRasterCache.h"

namespace marimo {

namespace {

// Clamping first makes out-of-range colours saturate instead of wrapping round. 0.5 gives 127.5,
// which rounds to 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Returns the picture as RGBA with no padding between rows. The caller still owns the surface it
// passed in; only the converted copy is freed here.
std::vector<uint8_t> SurfacePixels(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) throw std::runtime_error(SDL_GetError());
    std::vector<uint8_t> out(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface's pitch can be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// The pixels the triangles cover, by their areas (overlaps counted twice, as they are drawn).
int64_t TrianglePixels(const SDL_Vertex* v, size_t count, const std::vector<int>& indices) {
    const size_t n = indices.empty() ? count : indices.size();
    double area = 0.0;
    for (size_t i = 0; i + 2 < n; i += 3) {
        const SDL_FPoint& a = v[indices.empty() ? i : static_cast<size_t>(indices[i])].position;
        const SDL_FPoint& b = v[indices.empty() ? i + 1 : static_cast<size_t>(indices[i + 1])].position;
        const SDL_FPoint& c = v[indices.empty() ? i + 2 : static_cast<size_t>(indices[i + 2])].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return static_cast<int64_t>(std::lround(area));
}

// Only the string is lowered, so the suffix must be given in lower case: "A.SVG" matches ".svg".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// libpng reports failures by a jump back here, so nothing between the setjmp and the end of this
// function has a destructor. Fast compression and no row filters: a frame is written in a
// quarter of the time the defaults take, and is no larger (flat sprite art packs well as it is).
struct PngFailure {
    char message[256];
};

// libpng requires that an error handler does not return. The message is saved first, because the
// jump lands in WritePngRows, which destroys the png struct.
void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr, as its default one does.
void OnPngWarning(png_structp, png_const_charp) {}

bool WritePngRows(FILE* file, int width, int height, const uint8_t* const* rows, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the way in and 1 when any libpng call below fails, so this one branch
    // cleans up for all of them. Without an info struct the setjmp is skipped and only the write
    // struct is destroyed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows), static_cast<png_uint_32>(height));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* const* rows, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    PngFailure failure{};
    bool written = WritePngRows(file, width, height, rows, failure);
    // Closing flushes what is still buffered, so a full disk may show up only here. The file
    // counts as saved only when this succeeds too.
    bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    // The fixed text covers failures that never went through OnPngError and so left no message.
    error = written ? std::string("closing the file failed") : std::string(failure.message[0] ? failure.message : "libpng failed");
    // A half-written picture is not left behind.
    std::remove(path.c_str());
    return false;
}

}  // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer) : SdlGraphics(renderer, nullptr) {}

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    if (!renderer_) throw std::invalid_argument("SdlGraphics: null renderer");
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RefreshSize();
}

std::unique_ptr<SdlGraphics> SdlGraphics::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("SdlGraphics: offscreen size must be positive, got " + std::to_string(width) + " x " +
                                    std::to_string(height));
    // ARGB on both sides of a copy is the layout SDL's software blits have fast paths for (a
    // tinted copy into RGBA falls back to its generic per-pixel blitter); textures match it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw std::runtime_error(std::string("SdlGraphics: offscreen surface: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        std::string error = SDL_GetError();
        SDL_FreeSurface(surface);
        throw std::runtime_error("SdlGraphics: software renderer: " + error);
    }
    return std::unique_ptr<SdlGraphics>(new SdlGraphics(renderer, surface));
}

// Textures may still be held elsewhere when the device goes. Clearing the shared flag tells them
// that their SDL handles die with the renderer, so they neither draw with them nor destroy them a
// second time.
SdlGraphics::~SdlGraphics() {
    *alive_ = false;
    // The renderer goes before the surface it draws into.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

PixelRect SdlGraphics::LetterboxViewport(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
    // Compare 9h with 16w in integers to decide which side the bars go on.
    if (static_cast<long>(outputWidth) * 16 > static_cast<long>(outputHeight) * 9) {
        // Wide output, bars left and right: 1920 x 1080 gives 607.5, rounded to 608, and x = (1920
        // - 608) / 2 = 656.
        int w = static_cast<int>(std::lround(outputHeight * 9.0 / 16.0));
        return {(outputWidth - w) / 2, 0, w, outputHeight};
    }
    // Tall output, bars above and below: 540 x 1200 gives h = 960 and y = 120. An exact 9 x 16
    // output also comes here and gets y = 0.
    int h = static_cast<int>(std::lround(outputWidth * 16.0 / 9.0));
    return {0, (outputHeight - h) / 2, outputWidth, h};
}

void SdlGraphics::RefreshSize() {
    int w = 0, h = 0;
    // An offscreen device takes its size from its own surface. If a window renderer's size cannot
    // be read, the size becomes 0 x 0 and the viewport is empty.
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = h = 0;
    }
    width_ = w;
    height_ = h;
    viewport_ = LetterboxViewport(w, h);
}

void SdlGraphics::BeginFrame() {
    ReleaseFill();
    RefreshSize();
    stats_ = {};
    lastTexture_ = nullptr;
    batchSource_ = lastSource_ = nullptr;
    inBatch_ = false;
}

void SdlGraphics::Submit(void* sdlTexture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                         float alphaScale, bool whiteColor) {
    if (vertices.empty()) return;
    scratch_.resize(vertices.size() * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(scratch_.data());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        out[i].position = {v.position.x, v.position.y};
        out[i].tex_coord = {v.uv.x, v.uv.y};
        if (whiteColor)
            out[i].color = {255, 255, 255, ToByte(v.color.a * alphaScale)};
        else
            out[i].color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a * alphaScale)};
    }
    if (TryCopy(sdlTexture, out, vertices.size(), indices)) return;
    ReleaseFill();
    // Untextured triangles take the renderer's draw blend mode, which opaque fills switch off.
    if (!sdlTexture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (submitting_ && sdlTexture)
        submitting_->PrepareBlend(static_cast<SDL_Texture*>(sdlTexture),
                                  std::any_of(out, out + vertices.size(), [](const SDL_Vertex& x) { return x.color.a != 255; }));
    Count(sdlTexture, TrianglePixels(out, vertices.size(), indices));
    SDL_RenderGeometry(renderer_, static_cast<SDL_Texture*>(sdlTexture), out, static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

namespace {
bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }
}  // namespace

void SdlGraphics::Count(const void* texture, int64_t pixels) {
    ++stats_.drawCalls;
    stats_.pixelsFilled += pixels;
    if (texture && texture != lastTexture_) {
        if (lastTexture_) ++stats_.textureSwitches;
        lastTexture_ = texture;
    }
}

void SdlGraphics::Batch(const Texture* source) {
    if (!inBatch_ || source != batchSource_) ++stats_.batches;
    if (source && lastSource_ && source != lastSource_) ++stats_.sourceSwitches;
    if (source) lastSource_ = source;
    batchSource_ = source;
    inBatch_ = true;
}

int64_t SdlGraphics::ClippedPixels(const SDL_Rect& rect) const {
    SDL_Rect clip{0, 0, width_, height_};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Rect hit;
    return SDL_IntersectRect(&rect, &clip, &hit) ? static_cast<int64_t>(hit.w) * hit.h : 0;
}

// A sprite facing the camera is an axis-aligned rectangle on screen with one colour, and its
// texture runs along its edges: a copy of a texel rectangle, maybe mirrored. The software
// renderer blits that several times faster than it rasterises two triangles, for the same
// picture to within a pixel's edge.
bool SdlGraphics::TryCopy(void* sdlTexture, const void* sdlVertices, size_t count, const std::vector<int>& indices) {
    static constexpr int QUAD[6] = {0, 1, 2, 0, 2, 3};
    if (!sdlTexture) return false;
    const auto* v = static_cast<const SDL_Vertex*>(sdlVertices);
    // Two triangles sharing the diagonal 0-2: four vertices with the quad's indices, or six
    // listed as (0 1 2) (0 2 3), as the screen layer sends them.
    const SDL_Vertex* q[4];
    if (count == 4 && indices.size() == 6 && std::equal(indices.begin(), indices.end(), QUAD)) {
        q[0] = &v[0], q[1] = &v[1], q[2] = &v[2], q[3] = &v[3];
    } else if (count == 6 && indices.empty() && std::memcmp(&v[3], &v[0], sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(&v[4], &v[2], sizeof(SDL_Vertex)) == 0) {
        q[0] = &v[0], q[1] = &v[1], q[2] = &v[2], q[3] = &v[5];
    } else {
        return false;
    }
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&q[i]->color, &q[0]->color, sizeof(SDL_Color)) != 0) return false;
    // A rectangle along the axes with 0 and 2 at opposite corners, the texture running along
    // its edges: the corner beside them carries the u of its column and the v of its row.
    const float xA = q[0]->position.x, yA = q[0]->position.y, xB = q[2]->position.x, yB = q[2]->position.y;
    const float uA = q[0]->tex_coord.x, vA = q[0]->tex_coord.y, uB = q[2]->tex_coord.x, vB = q[2]->tex_coord.y;
    if (xA == xB || yA == yB || uA == uB || vA == vB) return false;
    for (int k : {1, 3}) {
        const SDL_Vertex& p = *q[k];
        if (Near(p.position.x, xA) && Near(p.position.y, yB)) {
            if (p.tex_coord.x != uA || p.tex_coord.y != vB) return false;
        } else if (Near(p.position.x, xB) && Near(p.position.y, yA)) {
            if (p.tex_coord.x != uB || p.tex_coord.y != vA) return false;
        } else {
            return false;
        }
    }
    if (Near(q[1]->position.x, q[3]->position.x)) return false;  // both on one side: not a rectangle
    auto* texture = static_cast<SDL_Texture*>(sdlTexture);
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    // A copy starts and ends on whole texels. An edge between two (a partly filled gauge) moves to
    // the nearer one when that shifts it by at most half a pixel on screen; else triangles draw it.
    const float sx0 = std::min(uA, uB) * static_cast<float>(tw), sx1 = std::max(uA, uB) * static_cast<float>(tw);
    const float sy0 = std::min(vA, vB) * static_cast<float>(th), sy1 = std::max(vA, vB) * static_cast<float>(th);
    const float pxPerTexelX = std::abs(xB - xA) / (sx1 - sx0), pxPerTexelY = std::abs(yB - yA) / (sy1 - sy0);
    auto snaps = [](float s, float pxPerTexel) { return std::abs(s - std::round(s)) * pxPerTexel <= 0.5f || Near(s, std::round(s)); };
    if (!snaps(sx0, pxPerTexelX) || !snaps(sx1, pxPerTexelX) || !snaps(sy0, pxPerTexelY) || !snaps(sy1, pxPerTexelY))
        return false;
    const int tx0 = static_cast<int>(std::lround(sx0)), tx1 = static_cast<int>(std::lround(sx1));
    const int ty0 = static_cast<int>(std::lround(sy0)), ty1 = static_cast<int>(std::lround(sy1));
    if (tx1 <= tx0 || ty1 <= ty0) return false;
    const SDL_Rect src{tx0, ty0, tx1 - tx0, ty1 - ty0};
    // The pixels whose centres the two triangles would cover, so neighbouring quads (the ground's
    // tiles) still meet without a seam.
    const int x0 = static_cast<int>(std::ceil(std::min(xA, xB) - 0.5f)), x1 = static_cast<int>(std::ceil(std::max(xA, xB) - 0.5f));
    const int y0 = static_cast<int>(std::ceil(std::min(yA, yB) - 0.5f)), y1 = static_cast<int>(std::ceil(std::max(yA, yB) - 0.5f));
    if (x1 <= x0 || y1 <= y0) return true;  // covers no pixel centre
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if ((xA < xB) != (uA < uB)) flip |= SDL_FLIP_HORIZONTAL;
    if ((yA < yB) != (vA < vB)) flip |= SDL_FLIP_VERTICAL;
    const SDL_Color c = v[0].color;
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    // Writes every pixel it covers, whatever was there.
    const bool opaqueCopy = submitting_ && submitting_->Opaque() && c.a == 255;
    // Stretched or mirrored: the stretch made once for this size, then copied as it is. Only in
    // software: a GPU scales for nothing, and copies from one texture (an atlas page) in a row go
    // as one draw call there, which a texture per size would break up.
    // A steady tint is baked into that copy too: the renderer tints texel by texel otherwise.
    if (software_ && submitting_ && tinted)
        if (SDL_Texture* baked = submitting_->Tinted(src.x, src.y, src.w, src.h, dst.w, dst.h, flip,
                                                     uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a)) {
            submitting_->PrepareBlend(baked, c.a != 255);
            if (!opaqueCopy) ReleaseFill();
            Count(baked, ClippedPixels(dst));
            SDL_RenderCopy(renderer_, baked, nullptr, &dst);
            if (opaqueCopy) Cover(dst);
            return true;
        }
    if (software_ && submitting_ && (flip != SDL_FLIP_NONE || src.w != dst.w || src.h != dst.h))
        if (SDL_Texture* ready = submitting_->Stretched(src.x, src.y, src.w, src.h, dst.w, dst.h, flip)) {
            if (tinted) {
                SDL_SetTextureColorMod(ready, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(ready, c.a);
            }
            submitting_->PrepareBlend(ready, c.a != 255);
            if (!opaqueCopy) ReleaseFill();
            Count(ready, ClippedPixels(dst));
            SDL_RenderCopy(renderer_, ready, nullptr, &dst);
            if (opaqueCopy) Cover(dst);
            if (tinted) {
                SDL_SetTextureColorMod(ready, 255, 255, 255);
                SDL_SetTextureAlphaMod(ready, 255);
            }
            return true;
        }
    if (tinted) {
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
    }
    if (submitting_) submitting_->PrepareBlend(texture, c.a != 255);
    if (!opaqueCopy) ReleaseFill();
    Count(texture, ClippedPixels(dst));
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer_, texture, &src, &dst);
    else
        SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (opaqueCopy) Cover(dst);
    // The texture is shared: the next triangles through it take their colour from the vertices.
    if (tinted) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    return true;
}

void SdlGraphics::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices) {
    SDL_Texture* handle = nullptr;
    if (texture) {
        auto* t = dynamic_cast<const SdlTexture*>(texture);
        handle = t ? t->Handle() : nullptr;
        if (!handle) return;  // another device's texture, or its device is gone
        submitting_ = const_cast<SdlTexture*>(t);
    }
    Batch(texture);
    Submit(handle, vertices, indices, 1.0f, false);
    submitting_ = nullptr;
}

void SdlGraphics::DrawGeometryFlash(const Texture* texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices, float whiten) {
    whiten = std::clamp(whiten, 0.0f, 1.0f);
    if (!texture) {
        // Flat colour: mix the vertex colours toward white.
        std::vector<Vertex> mixed = vertices;
        for (auto& v : mixed) {
            v.color.r += (1.0f - v.color.r) * whiten;
            v.color.g += (1.0f - v.color.g) * whiten;
            v.color.b += (1.0f - v.color.b) * whiten;
        }
        Batch(nullptr);
        Submit(nullptr, mixed, indices, 1.0f, false);
        return;
    }
    auto* t = dynamic_cast<const SdlTexture*>(texture);
    if (!t || !t->Handle()) return;
    Batch(texture);
    if (whiten > 0.0f) Batch(nullptr);  // the silhouette is a texture of its own
    submitting_ = const_cast<SdlTexture*>(t);
    Submit(t->Handle(), vertices, indices, 1.0f, false);
    submitting_ = nullptr;
    if (whiten <= 0.0f) return;
    // The white silhouette over the sprite, as opaque as the flash is strong.
    SDL_Texture* white = const_cast<SdlTexture*>(t)->Silhouette();
    if (white) Submit(white, vertices, indices, whiten, true);
}

void SdlGraphics::FillRect(const PixelRect& rect, Color color) {
    ReleaseFill();
    Batch(nullptr);
    if (surface_ && color.a >= 1.0f) {
        SDL_Rect clip{0, 0, width_, height_}, r{rect.x, rect.y, rect.w, rect.h}, hit;
        if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&r, &clip, &hit)) return;
        holding_ = true;
        heldRect_ = {hit.x, hit.y, hit.w, hit.h};
        heldColor_ = color;
        return;
    }
    // Opaque fills need no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    Count(nullptr, ClippedPixels(r));
    SDL_RenderFillRect(renderer_, &r);
}

void SdlGraphics::Cover(const SDL_Rect& rect) {
    if (holding_ && rect.w > 0 && rect.h > 0) covers_.push_back({rect.x, rect.y, rect.w, rect.h});
}

void SdlGraphics::ReleaseFill() {
    if (!holding_) return;
    holding_ = false;
    const int hx0 = heldRect_.x, hx1 = heldRect_.x + heldRect_.w, hy0 = heldRect_.y, hy1 = heldRect_.y + heldRect_.h;
    // Horizontal bands in which the same copies cross; in each, the gaps between them are filled.
    bandEdges_.assign({hy0, hy1});
    for (const PixelRect& c : covers_) {
        bandEdges_.push_back(std::clamp(c.y, hy0, hy1));
        bandEdges_.push_back(std::clamp(c.y + c.h, hy0, hy1));
    }
    std::sort(bandEdges_.begin(), bandEdges_.end());
    bandEdges_.erase(std::unique(bandEdges_.begin(), bandEdges_.end()), bandEdges_.end());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(heldColor_.r), ToByte(heldColor_.g), ToByte(heldColor_.b), 255);
    auto fill = [&](int x0, int x1, int y0, int y1) {
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        Count(nullptr, static_cast<int64_t>(r.w) * r.h);
        SDL_RenderFillRect(renderer_, &r);
    };
    for (size_t b = 0; b + 1 < bandEdges_.size(); ++b) {
        const int y0 = bandEdges_[b], y1 = bandEdges_[b + 1];
        spans_.clear();
        for (const PixelRect& c : covers_)
            if (c.y <= y0 && c.y + c.h >= y1 && c.x < hx1 && c.x + c.w > hx0)
                spans_.emplace_back(std::max(c.x, hx0), std::min(c.x + c.w, hx1));
        std::sort(spans_.begin(), spans_.end());
        int x = hx0;
        for (const auto& [from, to] : spans_) {
            if (from > x) fill(x, from, y0, y1);
            x = std::max(x, to);
        }
        if (x < hx1) fill(x, hx1, y0, y1);
    }
    covers_.clear();
}

void SdlGraphics::SetClip(const PixelRect* rect) {
    ReleaseFill();
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{rect->x, rect->y, std::max(0, rect->w), std::max(0, rect->h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlGraphics::Clear(Color color) {
    ReleaseFill();
    Batch(nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    Count(nullptr, static_cast<int64_t>(width_) * height_);
    SDL_RenderClear(renderer_);
}

// An SVG is looked up in the raster cache first, and a hit skips decoding altogether. Otherwise
// the file is decoded, rasterised again if a scale asks for it, converted to RGBA and, for an SVG,
// stored for next time. Throws when the image cannot be decoded or converted.
std::shared_ptr<Texture> SdlGraphics::LoadTexture(const std::string& path, float scale) {
    const bool svg = EndsWith(path, ".svg");
    // The scale applies to SVG files only. Zero, negative and nearly-1 scales count as 1 and reach
    // the cache as exactly 1.
    const bool rescale = svg && scale > 0.0f && std::abs(scale - 1.0f) > 1e-4f;
    // Rasterising vector art is most of a start-up: each sprite is rasterised once.
    std::optional<SpriteRasterCache> cache;
    if (svg) {
        cache.emplace(path, rescale ? scale : 1.0f);
        if (auto image = cache->Load())
            return std::make_shared<SdlTexture>(renderer_, image->width, image->height, std::move(image->rgba), alive_);
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) throw std::runtime_error("cannot load image '" + path + "': " + IMG_GetError());
    if (rescale) {
        // Rasterise again at the wanted size rather than stretching the pixels.
        int w = std::max(1, static_cast<int>(std::lround(surface->w * scale)));
        // The first load supplies the natural size to scale from: 100 pixels at 0.25 become 25,
        // and at 0.001 the result is held at 1 rather than 0.
        int h = std::max(1, static_cast<int>(std::lround(surface->h * scale)));
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            if (SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, w, h)) {
                // The first surface is released only once the resized one exists, so it remains to
                // be used if the second rasterising fails.
                SDL_FreeSurface(surface);
                surface = sized;
            }
            SDL_RWclose(rw);
        }
    }
    std::vector<uint8_t> pixels;
    int w = surface->w, h = surface->h;
    // The surface is a raw pointer, so it has to be freed on the failing path as well as on the
    // normal one.
    try {
        pixels = SurfacePixels(surface);
    } catch (const std::exception& e) {
        SDL_FreeSurface(surface);
        throw std::runtime_error("cannot convert image '" + path + "': " + e.what());
    }
    SDL_FreeSurface(surface);
    // The cache is given a copy of the pixels, because the next line moves them into the texture.
    if (cache) cache->Store({w, h, pixels});
    return std::make_shared<SdlTexture>(renderer_, w, h, std::move(pixels), alive_);
}

std::shared_ptr<Texture> SdlGraphics::CreateTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    // Four bytes a pixel, so 2 x 3 needs 24. A longer buffer is accepted, a shorter one would be
    // read past its end. Widening to size_t keeps the product from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("SdlGraphics::CreateTexture: " + std::to_string(width) + " x " + std::to_string(height) +
                                    " needs " + std::to_string(static_cast<size_t>(width) * height * 4) + " bytes, got " +
                                    std::to_string(rgba.size()));
    return std::make_shared<SdlTexture>(renderer_, width, height, rgba, alive_);
}

std::vector<uint8_t> SdlGraphics::ReadPixels() {
    ReleaseFill();
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    if (out.empty()) return out;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4) != 0) {
        Log::Error(std::string("SdlGraphics::ReadPixels: ") + SDL_GetError());
        std::fill(out.begin(), out.end(), 0);
    }
    return out;
}

bool SdlGraphics::SavePng(const std::string& path) {
    std::vector<uint8_t> pixels = ReadPixels();
    if (pixels.empty()) {
        Log::Error("SdlGraphics::SavePng: nothing to save to '" + path + "' (empty output)");
        return false;
    }
    // The row pointers point into pixels, which must stay alive and unchanged until the file is
    // written.
    std::vector<const uint8_t*> rows(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width_ * 4;
    std::string error;
    if (!WritePng(path, width_, height_, rows.data(), error)) {
        Log::Error("SdlGraphics::SavePng: cannot write '" + path + "': " + error);
        return false;
    }
    return true;
}

}  // namespace marimo
