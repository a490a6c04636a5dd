#pragma once
// The drawing device in use while no real one is: before the render system is installed, after
// its window has gone, in tests that never draw. Nothing is drawn and nothing is read back, but
// it sizes like a screen (the assumed screen, Screen::HeadlessScreen) and loads textures as a
// real device does: a file that is missing or cannot be decoded fails the same way, and a
// sprite gets the size of its picture. So callers never need to ask whether a device exists.

#include "platform/render/Graphics.h"

namespace marimo {

class NullGraphics : public Graphics {
public:
    // The one null device; Graphics::Current() returns it while no other is set.
    static NullGraphics& Instance();

    int OutputWidth() const override;
    int OutputHeight() const override;
    PixelRect Viewport() const override;

    void DrawGeometry(const Texture*, const std::vector<Vertex>&, const std::vector<int>& = {}) override {}
    void DrawGeometryFlash(const Texture*, const std::vector<Vertex>&, const std::vector<int>&, float) override {}
    void FillRect(const PixelRect&, Color) override {}
    void SetClip(const PixelRect*) override {}
    void Clear(Color) override {}

    std::shared_ptr<Texture> LoadTexture(const std::string& path, float scale = 1.0f) override;
    std::shared_ptr<Texture> CreateTexture(int width, int height, const std::vector<uint8_t>& rgba) override;

    // Nothing was drawn: no pixels, and no screenshot can be saved (false).
    std::vector<uint8_t> ReadPixels() override { return {}; }
    bool SavePng(const std::string&) override { return false; }
};

}  // namespace marimo
