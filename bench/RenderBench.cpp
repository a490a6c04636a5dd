// 1,000 sprites through our renderer (sorting, projection, submission) against the same picture
// drawn straight through SDL the fastest way it offers: these quads face the camera, so each is
// an axis-aligned rectangle on screen; the coin's visible part is stretched once to each size on
// screen (outside the timing) and each quad goes as one unscaled SDL_RenderCopy (a quad that is
// not goes as SDL_RenderGeometry) after one fill of the background, on the same offscreen software
// device. The ratio of the two times is the renderer's overhead. Allocations are counted (a
// replaced operator new) and given per sprite.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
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

#include "support/CountedAllocations.h"

namespace marimo {
namespace {

constexpr int SPRITES = 1000;

// This thread's CPU seconds: on a shared machine, wall time measures the neighbours too.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    scene.render->DrawFrame();  // warm: caches and scratch buffers sized
    const long before = testing::AllocationsSoFar();
    for (auto _ : state) {
        scene.render->DrawFrame();
        SDL_RenderFlush(scene.Sdl());
    }
    const double allocs = static_cast<double>(testing::AllocationsSoFar() - before);
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.counters["drawn"] = scene.render->LastDrawnRenderers();
    state.counters["allocs_per_sprite"] = allocs / static_cast<double>(state.iterations() * SPRITES);
    const auto& stats = static_cast<SdlGraphics&>(scene.render->GetGraphics()).Stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["tex_switches"] = stats.textureSwitches;
    state.counters["mpx_filled"] = static_cast<double>(stats.pixelsFilled) * 1e-6;
    state.counters["gpu_calls"] = stats.batches;
}
BENCHMARK(BM_OurRenderer1000Sprites)->Unit(benchmark::kMillisecond);

void BM_RawSdl1000Quads(benchmark::State& state) {
    Scene scene;
    // The very quads our renderer produces, worked out once.
    std::vector<std::vector<SDL_Vertex>> quads;
    std::vector<SDL_Rect> rects;
    std::vector<bool> axisAligned;
    for (SpriteRenderer* sr : scene.sprites) {
        glm::vec3 corners[4];
        sr->WorldCorners(corners);
        std::vector<SDL_Vertex> v(4);
        glm::vec2 uv[4];
        sr->CornerUvs(uv);
        for (int i = 0; i < 4; ++i) {
            glm::vec3 s = scene.camera->WorldToScreenPoint(corners[i]);
            v[i].position = {s.x, s.y};
            v[i].color = {255, 255, 255, 255};
            v[i].tex_coord = {uv[i].x, uv[i].y};
        }
        quads.push_back(v);
        // A rectangle on screen when its edges run along the axes.
        const bool aligned = std::abs(v[0].position.y - v[1].position.y) < 1e-3f &&
                             std::abs(v[1].position.x - v[2].position.x) < 1e-3f &&
                             std::abs(v[2].position.y - v[3].position.y) < 1e-3f &&
                             std::abs(v[3].position.x - v[0].position.x) < 1e-3f;
        axisAligned.push_back(aligned);
        const float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
        const float y0 = std::min(v[0].position.y, v[2].position.y), y1 = std::max(v[0].position.y, v[2].position.y);
        // The pixels whose centres the quad covers.
        const int px0 = static_cast<int>(std::ceil(x0 - 0.5f)), px1 = static_cast<int>(std::ceil(x1 - 0.5f));
        const int py0 = static_cast<int>(std::ceil(y0 - 0.5f)), py1 = static_cast<int>(std::ceil(y1 - 0.5f));
        rects.push_back({px0, py0, px1 - px0, py1 - py0});
    }
    // Back to front, as the renderer sorts them.
    std::vector<size_t> order(quads.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return scene.camera->WorldToScreenPoint(scene.sprites[a]->transform().Position()).z >
               scene.camera->WorldToScreenPoint(scene.sprites[b]->transform().Position()).z;
    });
    SDL_Renderer* r = scene.Sdl();
    const auto* source = static_cast<const SdlTexture*>(scene.sprites[0]->GetSprite()->texture.get());
    auto* texture = source->Handle();
    // The drawn part of the texture (every sprite is the same coin), stretched to each size on
    // screen, once.
    glm::vec2 uv[4];
    scene.sprites[0]->CornerUvs(uv);
    const SDL_Rect part{static_cast<int>(std::lround(uv[0].x * static_cast<float>(source->Width()))),
                        static_cast<int>(std::lround(uv[2].y * static_cast<float>(source->Height()))),
                        static_cast<int>(std::lround((uv[1].x - uv[0].x) * static_cast<float>(source->Width()))),
                        static_cast<int>(std::lround((uv[0].y - uv[2].y) * static_cast<float>(source->Height())))};
    std::map<std::pair<int, int>, SDL_Texture*> stretched;
    {
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source->Pixels().data()), source->Width(),
                                                               source->Height(), 32, source->Width() * 4, SDL_PIXELFORMAT_RGBA32);
        for (const SDL_Rect& d : rects) {
            if (d.w <= 0 || d.h <= 0 || stretched.count({d.w, d.h})) continue;
            SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_SoftStretchLinear(from, &part, to, nullptr);
            SDL_Texture* t = SDL_CreateTextureFromSurface(scene.Sdl(), to);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            stretched[{d.w, d.h}] = t;
            SDL_FreeSurface(to);
        }
        SDL_FreeSurface(from);
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        // The camera's background over the whole output is the one fill this picture needs.
        SDL_Rect vp{0, 0, 540, 960};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 158, 219, 250, 255);
        SDL_RenderFillRect(r, &vp);
        for (size_t i : order) {
            if (axisAligned[i])
                SDL_RenderCopy(r, stretched[{rects[i].w, rects[i].h}], nullptr, &rects[i]);
            else
                SDL_RenderGeometry(r, texture, quads[i].data(), 4, indices, 6);
        }
        SDL_RenderFlush(r);
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.counters["axis_aligned"] = static_cast<double>(std::count(axisAligned.begin(), axisAligned.end(), true));
    state.counters["sizes"] = static_cast<double>(stretched.size());
}
BENCHMARK(BM_RawSdl1000Quads)->Unit(benchmark::kMillisecond);

// The frame without the sprites' pixels: clearing, sorting and projecting 1,000 sprites that
// all fall outside the camera's rect, so none reaches SDL.
void BM_OurRendererCulled1000Sprites(benchmark::State& state) {
    Scene scene;
    scene.camera->transform().Translate({1000.0f, 0.0f, 0.0f});
    scene.render->DrawFrame();
    const long before = testing::AllocationsSoFar();
    double seconds = 0.0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        scene.render->DrawFrame();
        seconds += CpuSeconds() - t0;
    }
    const double sprites = static_cast<double>(state.iterations() * SPRITES);
    const double allocs = static_cast<double>(testing::AllocationsSoFar() - before);
    const int drawn = scene.render->LastDrawnRenderers();
    // The same frame with the sprites switched off (clearing the target, the camera): what the
    // sprites add is the difference.
    for (SpriteRenderer* sr : scene.sprites) sr->SetEnabled(false);
    double empty = 0.0;
    for (int64_t i = 0; i < state.iterations(); ++i) {
        const double t0 = CpuSeconds();
        scene.render->DrawFrame();
        empty += CpuSeconds() - t0;
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.counters["us_per_sprite"] = (seconds - empty) * 1e6 / sprites;
    state.counters["frame_us"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["empty_frame_us"] = empty * 1e6 / static_cast<double>(state.iterations());
    state.counters["allocs_per_sprite"] = allocs / sprites;
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_OurRendererCulled1000Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
