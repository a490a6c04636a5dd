// 1,000 sprites through our renderer (sorting, projection, one SDL_RenderGeometry per sprite)
// against the same 1,000 quads handed straight to SDL_RenderGeometry, on the same offscreen
// software device. The ratio of the two times is the renderer's overhead.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <SDL.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlGraphics.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace marimo {
namespace {

constexpr int SPRITES = 1000;

// A field of coins under a tilted camera, as the game draws it.
struct Scene {
    World world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    std::vector<SpriteRenderer*> sprites;

    Scene() {
        render = &RenderSystem::Install(world, 540, 960);
        world.SetDrawingEnabled(true);
        auto& camGo = world.CreateObject("camera");
        camera = &camGo.AddComponent<Camera>();
        camera->SetTilt(-35.0f);
        glm::vec3 forward = camGo.transform().Rotation() * glm::vec3(0, 0, 1);
        camGo.transform().SetPosition(-forward * 20.0f);
        auto sprite = SpriteLibrary::Get("coin_1");
        Random::Seed(7);
        for (int i = 0; i < SPRITES; ++i) {
            auto& go = world.CreateObject("coin");
            go.transform().SetPosition({Random::Range(-2.6f, 2.6f), Random::Range(-4.0f, 6.0f), 0.0f});
            go.transform().SetRotation(camGo.transform().Rotation());
            auto& sr = go.AddComponent<SpriteRenderer>();
            sr.SetSprite(sprite);
            sprites.push_back(&sr);
        }
    }
    SDL_Renderer* Sdl() { return static_cast<SdlGraphics&>(render->GetGraphics()).Renderer(); }
};

void BM_OurRenderer1000Sprites(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.render->DrawFrame();
        SDL_RenderFlush(scene.Sdl());
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.counters["drawn"] = scene.render->LastDrawnRenderers();
}
BENCHMARK(BM_OurRenderer1000Sprites)->Unit(benchmark::kMillisecond);

void BM_RawRenderGeometry1000Quads(benchmark::State& state) {
    Scene scene;
    // The very quads our renderer produces, worked out once.
    std::vector<std::vector<SDL_Vertex>> quads;
    for (SpriteRenderer* sr : scene.sprites) {
        glm::vec3 corners[4];
        sr->WorldCorners(corners);
        std::vector<SDL_Vertex> v(4);
        const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            glm::vec3 s = scene.camera->WorldToScreenPoint(corners[i]);
            v[i].position = {s.x, s.y};
            v[i].color = {255, 255, 255, 255};
            v[i].tex_coord = {uv[i].x, uv[i].y};
        }
        quads.push_back(v);
    }
    // Back to front, as the renderer sorts them.
    std::vector<size_t> order(quads.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return scene.camera->WorldToScreenPoint(scene.sprites[a]->transform().Position()).z >
               scene.camera->WorldToScreenPoint(scene.sprites[b]->transform().Position()).z;
    });
    SDL_Renderer* r = scene.Sdl();
    auto* texture = static_cast<const SdlTexture*>(scene.sprites[0]->GetSprite()->texture.get())->Handle();
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Rect vp{0, 0, 540, 960};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 158, 219, 250, 255);
        SDL_RenderFillRect(r, &vp);
        for (size_t i : order) SDL_RenderGeometry(r, texture, quads[i].data(), 4, indices, 6);
        SDL_RenderFlush(r);
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_RawRenderGeometry1000Quads)->Unit(benchmark::kMillisecond);

// The frame without the sprites' pixels: clearing, sorting and projecting 1,000 sprites that
// all fall outside the camera's rect, so none reaches SDL.
void BM_OurRendererCulled1000Sprites(benchmark::State& state) {
    Scene scene;
    scene.camera->transform().Translate({1000.0f, 0.0f, 0.0f});
    for (auto _ : state) scene.render->DrawFrame();
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_OurRendererCulled1000Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
