#pragma once
// The Graphics device over an SDL_Renderer: a window's renderer (the SDL backend) or a software
// renderer drawing into its own offscreen surface (headless runs, pixel tests, benchmarks).
// Sizes are the renderer's output size in pixels, read at the start of every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Graphics.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

namespace marimo {

class SdlTexture;

class SdlGraphics : public Graphics {
public:
    // Takes ownership of the renderer (destroyed with this device), not of its window.
    explicit SdlGraphics(SDL_Renderer* renderer);
    // A software renderer over a new surface of that size. Throws std::runtime_error with
    // SDL's message when it cannot be made.
    static std::unique_ptr<SdlGraphics> CreateOffscreen(int width, int height);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    // The largest 9 x 16 rectangle centred in an output of that size.
    static PixelRect LetterboxViewport(int outputWidth, int outputHeight);

    int OutputWidth() const override { return width_; }
    int OutputHeight() const override { return height_; }
    PixelRect Viewport() const override { return viewport_; }

    void DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                      const std::vector<int>& indices = {}) override;
    void DrawGeometryFlash(const Texture* texture, const std::vector<Vertex>& vertices,
                           const std::vector<int>& indices, float whiten) override;
    void FillRect(const PixelRect& rect, Color color) override;
    void SetClip(const PixelRect* rect) override;
    void Clear(Color color) override;
    void BeginFrame() override;

    std::shared_ptr<Texture> LoadTexture(const std::string& path, float scale = 1.0f) override;
    std::shared_ptr<Texture> CreateTexture(int width, int height, const std::vector<uint8_t>& rgba) override;

    std::vector<uint8_t> ReadPixels() override;
    bool SavePng(const std::string& path) override;

    // What the frame so far cost the renderer: calls into it, changes of the texture between
    // consecutive textured calls, and pixels covered (overdraw included). Reset by BeginFrame.
    // `batches` counts runs of draws through one source texture (an atlas page, a sprite's own
    // texture; fills are runs of their own): a GPU renderer, which draws such a run as one call,
    // issues that many draw calls; `sourceSwitches` counts the texture changes between them.
    struct FrameStats {
        int drawCalls = 0;
        int textureSwitches = 0;
        int64_t pixelsFilled = 0;
        int batches = 0;
        int sourceSwitches = 0;
    };
    const FrameStats& Stats() const { return stats_; }

    SDL_Renderer* Renderer() const { return renderer_; }
    // Re-reads the output size (after a resize).
    void RefreshSize();

private:
    SdlGraphics(SDL_Renderer* renderer, SDL_Surface* surface);
    void Submit(void* sdlTexture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                float alphaScale, bool whiteColor);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    bool software_ = true;            // the renderer draws on the CPU
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int width_ = 0;
    int height_ = 0;
    PixelRect viewport_;
    // Draws the quad as a copy of a texel rectangle when it is one (see the .cpp); false if not.
    bool TryCopy(void* sdlTexture, const void* sdlVertices, size_t count, const std::vector<int>& indices);

    // Counts one call into the renderer covering `pixels`, through `texture` (null: untextured).
    void Count(const void* texture, int64_t pixels);
    int64_t ClippedPixels(const SDL_Rect& rect) const;

    // An opaque fill on the offscreen device is held back while only opaque copies draw over it;
    // the next other drawing (or a clip change, a read) fills just what they left uncovered, so a
    // background under an opaque ground costs nothing. The picture is the same: nothing but those
    // copies, which write every pixel they cover, drew in between.
    void ReleaseFill();
    void Cover(const SDL_Rect& rect);
    bool holding_ = false;
    PixelRect heldRect_;
    Color heldColor_;
    std::vector<PixelRect> covers_;
    std::vector<int> bandEdges_;
    std::vector<std::pair<int, int>> spans_;

    // Counts a draw asked for through `source` (null: a fill) into the batch statistics.
    void Batch(const Texture* source);

    FrameStats stats_;
    const Texture* batchSource_ = nullptr;
    const Texture* lastSource_ = nullptr;
    bool inBatch_ = false;
    const void* lastTexture_ = nullptr;
    std::vector<unsigned char> scratch_;  // SDL_Vertex buffer reused between calls
    SdlTexture* submitting_ = nullptr;    // whose pixels the texture being submitted shows
};

}  // namespace marimo
