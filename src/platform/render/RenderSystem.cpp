#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlGraphics.h"
#include "platform/render/Sprite.h"

namespace marimo {

RenderSystem::RenderSystem(World&, std::unique_ptr<Graphics> graphics) : graphics_(std::move(graphics)) {
    if (!graphics_) throw std::invalid_argument("RenderSystem: null graphics device");
    Graphics::SetCurrent(graphics_.get());
}

RenderSystem::~RenderSystem() { ReleaseGraphics(); }

RenderSystem& RenderSystem::Install(World& world, int width, int height) {
    if (auto* existing = world.GetSubsystem<RenderSystem>()) return *existing;
    return world.AddSubsystem<RenderSystem>(world, SdlGraphics::CreateOffscreen(width, height));
}

RenderSystem& RenderSystem::Install(World& world, std::unique_ptr<Graphics> graphics) {
    if (!graphics) throw std::invalid_argument("RenderSystem::Install: null graphics device");
    if (auto* existing = world.GetSubsystem<RenderSystem>()) {
        SpriteLibrary::Clear();
        existing->graphics_ = std::move(graphics);
        Graphics::SetCurrent(existing->graphics_.get());
        return *existing;
    }
    return world.AddSubsystem<RenderSystem>(world, std::move(graphics));
}

void RenderSystem::ReleaseGraphics() {
    if (!graphics_) return;
    SpriteLibrary::Clear();
    if (Graphics::Current() == graphics_.get()) Graphics::SetCurrent(nullptr);
    graphics_.reset();
}

RenderSystem* RenderSystem::Find(const World& world) { return world.GetSubsystem<RenderSystem>(); }

int RenderSystem::AddOverlayDrawer(std::function<void(Graphics&)> drawer, int order) {
    int token = nextToken_++;
    Overlay o{token, order, std::move(drawer)};
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int value, const Overlay& e) { return value < e.order; });
    overlays_.insert(at, std::move(o));
    return token;
}

void RenderSystem::RemoveOverlayDrawer(int token) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.token == token; }),
                    overlays_.end());
}

void RenderSystem::Draw() { DrawFrame(); }

void RenderSystem::DrawFrame() {
    if (!graphics_) return;
    Graphics& g = *graphics_;
    g.BeginFrame();
    g.Clear(letterboxColor);
    PixelRect vp = g.Viewport();
    g.FillRect(vp, emptyColor);
    lastDrawn_ = 0;
    for (Camera* camera : Camera::AllCameras()) DrawCamera(*camera);
    g.SetClip(&vp);
    // Copied: a drawer may add or remove drawers.
    auto overlays = overlays_;
    for (auto& o : overlays) {
        try {
            o.draw(g);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    g.SetClip(nullptr);
}

void RenderSystem::DrawCamera(Camera& camera) {
    if (!graphics_) return;
    Graphics& g = *graphics_;
    glm::vec4 r = camera.PixelRect();
    PixelRect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                   static_cast<int>(std::ceil(r.z)), static_cast<int>(std::ceil(r.w))};
    g.SetClip(&clip);
    g.FillRect(clip, camera.BackgroundColor());

    struct Item {
        Renderer* renderer;
        float depth;
    };
    std::vector<Item> items;
    auto renderers = Renderer::ActiveRenderers();
    items.reserve(renderers.size());
    glm::mat4 view = camera.WorldToCameraMatrix();
    for (Renderer* rnd : renderers) {
        glm::vec3 p = rnd->SortPoint();
        float depth = view[0][2] * p.x + view[1][2] * p.y + view[2][2] * p.z + view[3][2];
        if (depth > camera.FarClipPlane()) continue;
        items.push_back({rnd, depth});
    }
    // Back to front: sort order first (ground below units whatever its depth), then farther first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.renderer->SortingOrder() != b.renderer->SortingOrder())
            return a.renderer->SortingOrder() < b.renderer->SortingOrder();
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.renderer->EnableSerial() < b.renderer->EnableSerial();
    });
    for (auto& item : items) {
        try {
            item.renderer->Render(g, camera);
            ++lastDrawn_;
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    g.SetClip(nullptr);
}

}  // namespace marimo
