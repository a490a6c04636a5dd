/*
 * Owns the graphics device and draws a frame with it: the empty areas, then the cameras in depth
 * order, then the overlays on top, clipped to the viewport. For a camera, the active renderers are
 * gathered, culled, sorted back to front and drawn while the camera is pinned. The device is also
 * published as Graphics::Current, so installing, replacing and releasing it must keep that pointer
 * and the sprite library in step.
 */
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
    // A world keeps the system it has; the requested size is then ignored.
    if (auto* existing = world.GetSubsystem<RenderSystem>()) return *existing;
    return world.AddSubsystem<RenderSystem>(world, SdlGraphics::CreateOffscreen(width, height));
}

RenderSystem& RenderSystem::Install(World& world, std::unique_ptr<Graphics> graphics) {
    if (!graphics) throw std::invalid_argument("RenderSystem::Install: null graphics device");
    if (auto* existing = world.GetSubsystem<RenderSystem>()) {
        // The sprite library is emptied while the old device still exists, since the next line
        // destroys that device.
        SpriteLibrary::Clear();
        existing->graphics_ = std::move(graphics);
        Graphics::SetCurrent(existing->graphics_.get());
        return *existing;
    }
    return world.AddSubsystem<RenderSystem>(world, std::move(graphics));
}

void RenderSystem::ReleaseGraphics() {
    // Makes a second call harmless, so the destructor can follow an explicit release.
    if (!graphics_) return;
    SpriteLibrary::Clear();
    // Steps down only if this device is still the current one; another may have been set since.
    // This comes before the reset so that Current never returns a destroyed device.
    if (Graphics::Current() == graphics_.get()) Graphics::SetCurrent(nullptr);
    graphics_.reset();
}

RenderSystem* RenderSystem::Find(const World& world) { return world.GetSubsystem<RenderSystem>(); }

int RenderSystem::AddOverlayDrawer(std::function<void(Graphics&)> drawer, int order) {
    int token = nextToken_++;
    // The upper bound puts a new drawer after those of equal order: adding order 10 to 0, 10, 20
    // places it between 10 and 20, so ties draw in the order they were added.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int value, const std::shared_ptr<Overlay>& e) { return value < e->order; });
    overlays_.insert(at, std::make_shared<Overlay>(Overlay{token, order, std::move(drawer)}));
    return token;
}

void RenderSystem::RemoveOverlayDrawer(int token) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [&](const std::shared_ptr<Overlay>& o) { return o->token == token; }),
                    overlays_.end());
}

void RenderSystem::Draw() { DrawFrame(); }

void RenderSystem::DrawFrame() {
    if (!graphics_) return;
    Graphics& g = *graphics_;
    g.BeginFrame();
    PixelRect vp = g.Viewport();
    // Bars only where the viewport leaves some: an opaque viewport over the whole output hides
    // the clear entirely (a full-screen fill saved on a 9 x 16 output).
    const bool viewportCoversOutput = vp.x <= 0 && vp.y <= 0 && vp.x + vp.w >= g.OutputWidth() &&
                                      vp.y + vp.h >= g.OutputHeight() && emptyColor.a >= 1.0f;
    if (viewportCoversOutput)
        g.SetClip(nullptr);
    else
        g.Clear(letterboxColor);
    Camera::AllCameras(cameras_);
    // A camera whose opaque background fills the whole viewport hides the empty colour.
    const bool covered = std::any_of(cameras_.begin(), cameras_.end(), [&](const Camera* c) {
        // Rounds as DrawCamera does for its fill, so the test matches the pixels really painted: x
        // 0.4 and width 899.6 become 0 and 900.
        const glm::vec4 r = c->PixelRect();
        return c->BackgroundColor().a >= 1.0f && std::floor(r.x) <= vp.x && std::floor(r.y) <= vp.y &&
               std::floor(r.x) + std::ceil(r.z) >= vp.x + vp.w && std::floor(r.y) + std::ceil(r.w) >= vp.y + vp.h;
    });
    if (!covered) g.FillRect(vp, emptyColor);
    lastDrawn_ = 0;
    for (Camera* camera : cameras_) DrawCamera(*camera);
    g.SetClip(&vp);
    // A snapshot: a drawer may add or remove drawers.
    overlaySnapshot_.assign(overlays_.begin(), overlays_.end());
    for (auto& o : overlaySnapshot_) {
        // A drawer that throws a standard exception is logged and the remaining ones still run.
        try {
            o->draw(g);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    // Lets go of drawers removed during the loop, which the snapshot's shared pointers kept alive
    // until now.
    overlaySnapshot_.clear();
    g.SetClip(nullptr);
}

void RenderSystem::DrawCamera(Camera& camera) {
    if (!graphics_) return;
    Graphics& g = *graphics_;
    glm::vec4 r = camera.PixelRect();
    // Position rounds down and size rounds up to whole pixels, for both the clip and the
    // background.
    PixelRect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                   static_cast<int>(std::ceil(r.z)), static_cast<int>(std::ceil(r.w))};
    g.SetClip(&clip);
    g.FillRect(clip, camera.BackgroundColor());

    std::vector<Item>& items = items_;
    items.clear();
    Renderer::ActiveRenderers(renderers_);
    items.reserve(renderers_.size());
    const glm::mat4 view = camera.WorldToCameraMatrix();
    const glm::mat4 toScreen = camera.WorldToScreenMatrix();  // also fills the memo the pin serves
    const glm::vec4 rect = camera.PixelRect();
    const float farClip = camera.FarClipPlane();
    for (Renderer* rnd : renderers_) {
        glm::vec3 p = rnd->SortPoint();
        // Just the z row of view * p, as x and y are not needed. An unrotated camera at z -10 sees
        // a point at z 0 at depth 10.
        float depth = view[0][2] * p.x + view[1][2] * p.y + view[2][2] * p.z + view[3][2];
        // The far plane is tested against the sort point alone, so a renderer is kept or dropped
        // whole.
        if (depth > farClip || !rnd->MayShow(toScreen, rect)) continue;
        items.push_back({rnd, depth, rnd->SortingOrder(), rnd->EnableSerial()});
    }
    // Back to front: sort order first (ground below units whatever its depth), then farther first,
    // then enable order; enable serials are unique, so the order is total and needs no stable sort.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.serial < b.serial;
    });
    // Clears the flag on leaving the scope, even by an exception. Left set, it would make the
    // camera go on using the old matrix after it moves.
    struct Pin {
        Camera& camera;
        explicit Pin(Camera& c) : camera(c) { camera.pinned_ = true; }
        ~Pin() { camera.pinned_ = false; }
    } pin(camera);
    for (auto& item : items) {
        try {
            item.renderer->Render(g, camera);
            // Reached only when Render returns, so a renderer that threw is not counted.
            ++lastDrawn_;
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    g.SetClip(nullptr);
}

}  // namespace marimo
