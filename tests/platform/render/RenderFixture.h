/*
 * Gives render tests a world whose frames can be read back pixel by pixel. A test places sprites,
 * calls Draw to step one frame and copy the output into pixels, then asks At for a colour and
 * compares it with Near. At sees only that copy, so a change to the scene shows up after the next
 * Draw. The camera clears to blue, so blue at a point where no blue sprite lies means nothing
 * covered it.
 */
#pragma once
// A test world that draws into a small offscreen picture through an untilted camera, with
// solid-colour sprites made in code.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"

namespace marimo {

struct Rgba {
    int r, g, b, a;
};

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 180;
    static constexpr int H = 320;

    explicit RenderFixture(int width = W, int height = H) : render(RenderSystem::Install(world, width, height)) {
        world.SetDrawingEnabled(true);
        auto& go = world.CreateObject("camera");
        go.transform().SetPosition({0, 0, -10});
        camera = &go.AddComponent<Camera>();
        camera->SetBackgroundColor({0, 0, 1, 1});  // pure blue
    }

    // A texture of one colour, w x h texels.
    std::shared_ptr<Sprite> SolidSprite(Rgba c, int w = 16, int h = 16, float ppu = 16.0f) {
        // Four bytes per texel, in r, g, b, a order. The cast comes first so that the product is
        // worked out in size_t, not int.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<uint8_t>(c.r);
            px[i + 1] = static_cast<uint8_t>(c.g);
            px[i + 2] = static_cast<uint8_t>(c.b);
            px[i + 3] = static_cast<uint8_t>(c.a);
        }
        return MakeSprite(w, h, px, ppu);
    }

    std::shared_ptr<Sprite> MakeSprite(int w, int h, const std::vector<uint8_t>& px, float ppu) {
        auto s = std::make_shared<Sprite>();
        s->name = "test";
        s->texture = render.GetGraphics().CreateTexture(w, h, px);
        // Together with pixelsPerUnit this sets the size in the world: 16 texels at 16 per unit
        // make a quad 1 unit across.
        s->sizePixels = {static_cast<float>(w), static_cast<float>(h)};
        s->pixelsPerUnit = ppu;
        return s;
    }

    SpriteRenderer& AddSprite(const char* name, std::shared_ptr<Sprite> sprite, glm::vec3 at, int order = 0) {
        auto& go = world.CreateObject(name);
        go.transform().SetPosition(at);
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.SetSprite(std::move(sprite));
        sr.SetSortingOrder(order);
        return sr;
    }

    void Draw() {
        world.StepFrames(1);
        pixels = render.GetGraphics().ReadPixels();
    }

    Rgba At(int x, int y) const {
        // Rows are as wide as the whole output, not just the camera's viewport. With a width of
        // 180, (3, 3) starts at byte (3 * 180 + 3) * 4 = 2172.
        const int w = const_cast<RenderSystem&>(render).GetGraphics().OutputWidth();
        size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    Rgba At(glm::vec3 screen) const { return At(static_cast<int>(screen.x), static_cast<int>(screen.y)); }

    // Must stay declared before render, whose initialiser installs the system into this world.
    TestWorld world;
    RenderSystem& render;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
};

// Compares each colour channel on its own and leaves alpha out.
inline bool Near(Rgba a, Rgba b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace marimo
