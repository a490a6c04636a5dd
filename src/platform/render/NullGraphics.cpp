/*
 * Stands in for a drawing device: it reports the assumed screen's sizes and hands out textures
 * that hold a width and height but no pixels. Loading still decodes the image and creating still
 * checks the buffer, so bad input throws here as well.
 */
#include "platform/render/NullGraphics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <SDL_image.h>

#include "platform/render/Screen.h"

namespace marimo {

namespace {

class NullTexture : public Texture {
public:
    NullTexture(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }

private:
    int width_;
    int height_;
};

}  // namespace

NullGraphics& NullGraphics::Instance() {
    static NullGraphics device;
    return device;
}

int NullGraphics::OutputWidth() const {
    // Counts the left margin twice, taking the bars as equal: x 100 and width 900 give 1100.
    const PixelRect screen = Screen::HeadlessScreen();
    return screen.x * 2 + screen.w;
}

int NullGraphics::OutputHeight() const {
    const PixelRect screen = Screen::HeadlessScreen();
    return screen.y * 2 + screen.h;
}

PixelRect NullGraphics::Viewport() const { return Screen::HeadlessScreen(); }

std::shared_ptr<Texture> NullGraphics::LoadTexture(const std::string& path, float scale) {
    // Decoded only for its size, with the same errors a drawing device gives.
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) throw std::runtime_error("cannot load image '" + path + "': " + IMG_GetError());
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    // Only a lower-case .svg ending counts; other images keep their own size whatever the scale.
    const bool svg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    if (svg && scale > 0.0f && std::abs(scale - 1.0f) > 1e-4f) {
        // A 24-pixel side at scale 1.5 becomes 36; a tiny scale still leaves one pixel.
        w = std::max(1, static_cast<int>(std::lround(w * scale)));
        h = std::max(1, static_cast<int>(std::lround(h * scale)));
    }
    return std::make_shared<NullTexture>(w, h);
}

std::shared_ptr<Texture> NullGraphics::CreateTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    // Negative sizes are clamped before the cast, which would otherwise wrap them to huge values.
    // A 2 x 3 texture needs 24 bytes; a longer buffer is accepted.
    const size_t needed = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    if (width <= 0 || height <= 0 || rgba.size() < needed)
        throw std::invalid_argument("NullGraphics::CreateTexture: " + std::to_string(width) + " x " +
                                    std::to_string(height) + " needs " + std::to_string(needed) + " bytes, got " +
                                    std::to_string(rgba.size()));
    return std::make_shared<NullTexture>(width, height);
}

}  // namespace marimo
