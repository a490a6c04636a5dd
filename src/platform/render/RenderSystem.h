#pragma once
// Owns the graphics device and draws the frame: the letterbox bars, then every enabled camera
// (its background, then the world's renderers back to front), then the overlay drawers (the
// screen UI) in their order. The World calls Draw only while world.DrawingEnabled().
//
// While installed, its device is Graphics::Current(). Install is idempotent; the plain Install
// makes an offscreen device (no window needed), the SDL backend passes its window's device.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Subsystem.h"
#include "platform/render/Graphics.h"

namespace marimo {

class Camera;
class Renderer;
class World;

class RenderSystem : public Subsystem {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    RenderSystem(World& world, std::unique_ptr<Graphics> graphics);
    ~RenderSystem() override;

    // With no render system yet: one with an offscreen device of the given output size.
    static RenderSystem& Install(World& world, int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);
    // With no render system yet: one with this device; otherwise the device is replaced.
    static RenderSystem& Install(World& world, std::unique_ptr<Graphics> graphics);
    static RenderSystem* Find(const World& world);

    // The device; only while HasGraphics().
    Graphics& GetGraphics() { return *graphics_; }
    bool HasGraphics() const { return graphics_ != nullptr; }
    // Destroys the device now (its window is about to go); drawing does nothing afterwards.
    void ReleaseGraphics();

    // Called after the world with the frame's device; lower order first, then in adding
    // order. Returns a token for RemoveOverlayDrawer.
    int AddOverlayDrawer(std::function<void(Graphics&)> drawer, int order = 0);
    void RemoveOverlayDrawer(int token);

    Color letterboxColor = Color::Black();
    // Shown where no camera draws.
    Color emptyColor{0.1f, 0.1f, 0.12f, 1.0f};

    // Draws the whole frame now (the World's Draw step calls it).
    void DrawFrame();
    // Draws the world through one camera (background included).
    void DrawCamera(Camera& camera);

    // Renderers drawn in the last frame, for tests and benchmarks.
    int LastDrawnRenderers() const { return lastDrawn_; }

    void Draw() override;

private:
    struct Overlay {
        int token;
        int order;
        std::function<void(Graphics&)> draw;
    };
    // A renderer with its sort keys copied in, so sorting does not chase each renderer.
    struct Item {
        Renderer* renderer;
        float depth;
        int order;
        uint64_t serial;
    };

    std::unique_ptr<Graphics> graphics_;
    // Shared, so a drawer that adds or removes drawers while it runs is not moved under itself.
    std::vector<std::shared_ptr<Overlay>> overlays_;
    // Kept from frame to frame, so a steady frame allocates nothing.
    std::vector<std::shared_ptr<Overlay>> overlaySnapshot_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Item> items_;
    int nextToken_ = 1;
    int lastDrawn_ = 0;
};

}  // namespace marimo
