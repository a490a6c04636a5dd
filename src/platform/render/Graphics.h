#pragma once
// The frame's drawing target: the one place that talks to the GPU-side renderer. World drawing
// (sprites, particles, trails) and the screen UI both draw through it. Owned by the render
// system; reached with Graphics::Current(), never null: while no device is set it is the null
// device (NullGraphics), which draws nothing and loads textures for their size.
//
// Coordinates are pixels of the output, origin top-left, y down. The game picture is the
// 9 x 16 `Viewport()` inside the output; the rest is letterbox.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"

namespace marimo {

// A texture owned by the graphics device; shared by every sprite cut from it.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

struct Vertex {
    glm::vec2 position;  // output pixels
    Color color;         // multiplies the texel
    glm::vec2 uv;        // 0..1
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Graphics {
public:
    virtual ~Graphics() = default;
    static Graphics* Current();
    // Null goes back to the null device.
    static void SetCurrent(Graphics* graphics);
    // Changes every time SetCurrent installs a different device (caches keyed to a device).
    static uint64_t DeviceSerial();

    // Output size in pixels and the 9 x 16 game viewport inside it.
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;
    virtual PixelRect Viewport() const = 0;

    // Textured (or, with a null texture, flat-coloured) triangles; indices may be empty for a
    // plain triangle list. Alpha blended.
    virtual void DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                              const std::vector<int>& indices = {}) = 0;
    // Like DrawGeometry, but texels are blended toward white by `whiten` (0..1), keeping their
    // alpha: the hit flash. (E.g. a white silhouette of the texture drawn over with alpha whiten.)
    virtual void DrawGeometryFlash(const Texture* texture, const std::vector<Vertex>& vertices,
                                   const std::vector<int>& indices, float whiten) = 0;
    virtual void FillRect(const PixelRect& rect, Color color) = 0;
    virtual void SetClip(const PixelRect* rect) = 0;  // null = no clip
    // Fills the whole output (viewport and bars) with a colour, ignoring the clip.
    virtual void Clear(Color color) {
        SetClip(nullptr);
        FillRect({0, 0, OutputWidth(), OutputHeight()}, color);
    }
    // Called by the render system at the start of a drawn frame (sizes may change on resize).
    virtual void BeginFrame() {}

    // Loads a PNG or SVG file (SVG rasterised at its own size times `scale`). Throws
    // std::runtime_error naming the file when it cannot be read.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path, float scale = 1.0f) = 0;
    // A texture from RGBA8 pixels (row-major, 4 bytes a pixel), e.g. rendered text.
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height, const std::vector<uint8_t>& rgba) = 0;

    // The current output as RGBA8 pixels (for screenshots and pixel tests).
    virtual std::vector<uint8_t> ReadPixels() = 0;
    virtual bool SavePng(const std::string& path) = 0;
};

}  // namespace marimo
