// The real play scene ("MainScene", every manager, the HUD, the spawner, the bases) in fixed
// headless frames:
//  - one frame at the enemy cap: 41 enemies, the squad at 20, shots in flight, 500 gold items
//    on the ground; without drawing and with it (the offscreen software device). The counters
//    give the frame in ms of this thread's CPU time and its share of the 16.67 ms budget;
//  - the same frame against the number of enemies (50 .. 4,000) and of items (50 .. 5,000).
//    The spawner's cap is lifted the test-only way: the spawner is taken out and the enemies are
//    placed directly, with the crowd sized for them (the engine's crowd holds at most 4,096
//    agents, so 4,000 is the largest enemy count). us_per_entity is the frame over the count;
//  - the frame at the cap for a fixed number of frames, with callgrind collecting only inside
//    the frames (run under `valgrind --tool=callgrind --collect-atstart=no`): the instruction
//    count per frame is stable however loaded the machine is;
//  - the live heap (what malloc has handed out and not had back) after the 1st and the 10th of
//    ten autoplay runs with a retry after each;
//  - the memory of autoplay: the fair bot plays (retrying after each end) for 10 and for 60
//    minutes of game time; counters give the peak and the resident size at 10 minutes and at
//    the end (growth = end - 10 minutes), and what each retry adds on average.
//
// The squad is made sturdy (its kinds' health raised in memory only) so it stays at 20 while it
// fights; fights, deaths and the spawner keep the numbers moving, and every 30 frames the scene
// is topped up outside the timing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include "autoplay/AutoplayRun.h"
#include "boot/GameBoot.h"
#include "combat/Actor.h"
#include "combat/ActorBasicData.h"
#include "combat/Projectile.h"
#include "content/EnemyTemplates.h"
#include "content/GameContent.h"
#include "content/MainScene.h"
#include "content/TutorialScreen.h"
#include "enemies/AutoEnemyGenerator.h"
#include "enemies/EnemyActor.h"
#include "enemies/Item.h"
#include "platform/assets/AssetRoot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/SdlGraphics.h"
#include "platform/storage/Settings.h"
#include "platform/testing/TestWorld.h"
#include "squad/PlayerCursor.h"

namespace marimo {
namespace {

constexpr double BUDGET_MS = 1000.0 / 60.0;
constexpr int TOP_UP_FRAMES = 30;
constexpr const char* ENEMY = "EnemyMinion";
constexpr const char* ITEM = "GoldCoin";

void Headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
}

// This thread's CPU time in ms: on a shared machine, wall time measures the neighbours too.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct PlayScene {
    TestWorld world{21};
    std::shared_ptr<GameContent> content;
    glm::vec2 centre{0.0f};

    struct Setup {
        int squad = 20;
        int enemies = 41;
        int items = 500;
        bool spawner = true;
        bool draw = false;
    } setup;

    AudioSystem* audio = nullptr;

    explicit PlayScene(Setup s) : setup(s) {
        Headless();
        // The mix is rendered between frames, outside the measure, as a device's own thread
        // would; the frame still decodes the streamed music the device used up: a frame's time of
        // it, whatever the machine's speed (the null device would use up wall-clock time).
        audio = &AudioSystem::InstallLoopback(world);
        audio->SetAutoRender(false);
        content = GameBoot::Prepare(world, AssetRoot::Path());
        // Room in the crowd for the enemies placed past the spawner's cap.
        if (s.enemies + s.squad + 64 > content->battlefield.nav.maxAgents)
            content->battlefield.nav.maxAgents = std::min(4096, s.enemies + s.squad + 64);
        for (const auto& kind : content->unitKinds)
            if (kind->Name().rfind("marimo_", 0) == 0) kind->SetHp(1000000);
        if (content->tutorial) Settings::Shared().SetInt(content->tutorial->seenKey, 1);
        world.LoadScene(MainScene::NAME);
        world.StepFrames(2);
        if (!s.spawner)
            if (auto* spawner = world.FindObjectOfType<AutoEnemyGenerator>()) world.Destroy(&spawner->gameObject());
        PlayerCursor* cursor = PlayerCursor::Current();
        if (!cursor) throw std::runtime_error("the play scene has no cursor");
        centre = glm::vec2(cursor->transform().Position());
        cursor->EnemyFinderActive();  // the squad fights, as after a lift
        world.SetDrawingEnabled(s.draw);
        TopUp();
        world.StepSeconds(3.0f);  // the enemies close in, shots fly
        TopUp();
    }

    // One frame's time of sound.
    void Mix() {
        if (audio->GetMode() == AudioSystem::Mode::Loopback) audio->RenderSamples(audio->SampleRate() / 60);
    }

    glm::vec3 At(float inner, float outer) {
        const float a = Random::Range(0.0f, 6.2831853f);
        const float r = Random::Range(inner, outer);
        glm::vec3 p{centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0f};
        p.x = std::clamp(p.x, -44.0f, 44.0f);
        p.y = std::clamp(p.y, -31.0f, 31.0f);
        return p;
    }

    int Count(Team team) const {
        int n = 0;
        for (const Actor* a : Actor::CurrentActiveInstances()) n += a->Team() == team && !a->IsDied();
        return n;
    }

    void TopUp() {
        const auto& kinds = content->play.startingSquad;
        for (int i = Count(Team::Player); i < setup.squad; ++i)
            world.Instantiate(kinds[static_cast<size_t>(i) % kinds.size()], nullptr, At(0.0f, 1.5f));
        for (int i = Count(Team::Enemy); i < setup.enemies; ++i) world.Instantiate(ENEMY, nullptr, At(5.0f, 14.0f));
        std::vector<Item*> items = world.FindObjectsOfType<Item>();
        int lying = 0;
        for (Item* item : items) {
            if (item->Claimed()) continue;
            // Enemies' drops pile up in the enemy runs; those keep only the items they asked for.
            if (++lying > setup.items) world.Destroy(&item->gameObject());
        }
        // Away from the fight, so they stay on the ground.
        for (int i = lying; i < setup.items; ++i) world.Instantiate(ITEM, nullptr, At(16.0f, 40.0f));
        world.StepFrames(1);
    }

    void Run(benchmark::State& state, double entities, bool counted = false) {
        double ms = 0.0;
        int64_t frames = 0, shots = 0;
        // What the drawn frames cost the renderer (the offscreen device counts it).
        auto* device = setup.draw ? dynamic_cast<SdlGraphics*>(Graphics::Current()) : nullptr;
        double calls = 0.0, switches = 0.0, pixels = 0.0, batches = 0.0, sourceSwitches = 0.0;
        int since = 0;
        for (auto _ : state) {
            if (++since >= TOP_UP_FRAMES) {
                state.PauseTiming();
                shots += static_cast<int64_t>(world.FindObjectsOfType<Projectile>().size());
                TopUp();
                since = 0;
                state.ResumeTiming();
            }
            const double t0 = CpuMs();
            if (counted) CALLGRIND_TOGGLE_COLLECT;
            world.StepFrames(1);
            if (counted) CALLGRIND_TOGGLE_COLLECT;
            ms += CpuMs() - t0;
            ++frames;
            if (device) {
                calls += device->Stats().drawCalls;
                switches += device->Stats().textureSwitches;
                pixels += static_cast<double>(device->Stats().pixelsFilled);
                batches += device->Stats().batches;
                sourceSwitches += device->Stats().sourceSwitches;
            }
            state.PauseTiming();
            Mix();
            state.ResumeTiming();
        }
        const double frame = frames ? ms / static_cast<double>(frames) : 0.0;
        state.counters["frame_ms"] = frame;
        state.counters["budget_pct"] = 100.0 * frame / BUDGET_MS;
        state.counters["enemies"] = Count(Team::Enemy);
        state.counters["squad"] = Count(Team::Player);
        state.counters["items"] = static_cast<double>(world.FindObjectsOfType<Item>().size());
        state.counters["shots_avg"] = frames >= TOP_UP_FRAMES ? static_cast<double>(shots) /
                                                                   static_cast<double>(frames / TOP_UP_FRAMES)
                                                             : 0.0;
        if (device && frames > 0) {
            state.counters["draw_calls"] = calls / static_cast<double>(frames);
            state.counters["tex_switches"] = switches / static_cast<double>(frames);
            state.counters["mpx_filled"] = pixels / static_cast<double>(frames) * 1e-6;
            // What a GPU renderer that draws a run through one texture as one call would issue.
            state.counters["gpu_calls"] = batches / static_cast<double>(frames);
            state.counters["src_switches"] = sourceSwitches / static_cast<double>(frames);
        }
        if (entities > 0) state.counters["us_per_entity"] = frame * 1000.0 / entities;
    }
};

// The frame at the cap: range(0) 0 without drawing, 1 with it.
void BM_PlaySceneAtCap(benchmark::State& state) {
    PlayScene::Setup s;
    s.draw = state.range(0) != 0;
    PlayScene scene(s);
    scene.Run(state, 0.0);
}
BENCHMARK(BM_PlaySceneAtCap)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same frame for exactly 120 frames, for counting instructions (see the top).
void BM_PlaySceneAtCapCounted(benchmark::State& state) {
    PlayScene::Setup s;
    s.draw = state.range(0) != 0;
    PlayScene scene(s);
    scene.Run(state, 0.0, true);
}
BENCHMARK(BM_PlaySceneAtCapCounted)->ArgName("draw")->Arg(0)->Arg(1)->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_PlaySceneEnemies(benchmark::State& state) {
    PlayScene::Setup s;
    s.enemies = static_cast<int>(state.range(0));
    s.items = 0;
    s.spawner = false;
    PlayScene scene(s);
    scene.Run(state, static_cast<double>(s.enemies));
}
BENCHMARK(BM_PlaySceneEnemies)->ArgName("enemies")->Arg(50)->Arg(150)->Arg(500)->Arg(1500)->Arg(4000)
    ->Unit(benchmark::kMillisecond);

void BM_PlaySceneItems(benchmark::State& state) {
    PlayScene::Setup s;
    s.enemies = 0;
    s.items = static_cast<int>(state.range(0));
    s.spawner = false;
    PlayScene scene(s);
    scene.Run(state, static_cast<double>(s.items));
}
BENCHMARK(BM_PlaySceneItems)->ArgName("items")->Arg(50)->Arg(500)->Arg(1500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The fair bot plays range(0) minutes of game time, starting a new run after each end as a
// player pressing retry would.
void BM_AutoplayMemory(benchmark::State& state) {
    Headless();
    const double minutes = static_cast<double>(state.range(0));
    for (auto _ : state) {
        TestWorld world(3);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        double played = 0.0, at10 = 0.0, afterFirst = 0.0;
        int runs = 0;
        while (played < minutes * 60.0) {
            AutoplayOptions o;
            o.seed = static_cast<uint32_t>(3 + runs);
            o.seconds = minutes * 60.0 - played;
            const double before = played;
            o.afterFrame = [&](World&, const RunSummary& s) {
                if (at10 == 0.0 && !s.timeline.empty() && before + s.timeline.back().second >= 600.0) at10 = ResidentMb();
            };
            RunSummary s = AutoplayRun::Play(world, o);
            played += std::max(1.0, s.gameTime);
            ++runs;
            if (runs == 1) afterFirst = ResidentMb();
            if (s.result != "timeout") world.LoadScene(MainScene::NAME);
        }
        state.counters["runs"] = runs;
        state.counters["peak_mb"] = static_cast<double>(AutoplayRun::PeakMemoryKb()) / 1024.0;
        state.counters["rss_10min_mb"] = at10;
        state.counters["rss_end_mb"] = ResidentMb();
        state.counters["growth_mb"] = at10 > 0.0 ? ResidentMb() - at10 : 0.0;
        // What each retry leaves behind, on average.
        state.counters["growth_per_run_kb"] = runs > 1 ? (ResidentMb() - afterFirst) * 1024.0 / (runs - 1) : 0.0;
    }
}
BENCHMARK(BM_AutoplayMemory)->ArgName("minutes")->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

double LiveHeapMb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Ten autoplay runs of at most range(0) seconds of game time each, the play scene loaded again
// after each (a retry); the live heap after the 1st and after the 10th.
void BM_RunsLiveHeap(benchmark::State& state) {
    Headless();
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        TestWorld world(3);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        world.LoadScene(GameContent::BOOT_SCENE);
        double afterFirst = 0.0, afterTenth = 0.0;
        for (int run = 1; run <= 10; ++run) {
            AutoplayOptions o;
            o.seed = static_cast<uint32_t>(3 + run);
            o.seconds = seconds;
            AutoplayRun::Play(world, o);
            world.LoadScene(MainScene::NAME);
            world.StepFrames(1);
            malloc_trim(0);
            const double live = LiveHeapMb();
            if (run == 1) afterFirst = live;
            if (run == 10) afterTenth = live;
            // Each run's figure: a step that stops is a first use, a steady climb a leak.
            std::printf("live heap after run %d: %.3f MB\n", run, live);
        }
        state.counters["live_after_1st_mb"] = afterFirst;
        state.counters["live_after_10th_mb"] = afterTenth;
        state.counters["growth_mb"] = afterTenth - afterFirst;
        std::printf("live heap: after the 1st run %.2f MB, after the 10th %.2f MB (growth %.2f MB)\n", afterFirst,
                    afterTenth, afterTenth - afterFirst);
    }
}
BENCHMARK(BM_RunsLiveHeap)->ArgName("seconds")->Arg(180)->Iterations(1)->Unit(benchmark::kSecond);

// What a scene load leaves behind: the play scene loaded again and again (a retry), one second
// of play each, with the resident size after the 5th load and after the last.
void BM_PlaySceneReloadMemory(benchmark::State& state) {
    Headless();
    const int loads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TestWorld world(5);
        std::shared_ptr<GameContent> content = GameBoot::Prepare(world, AssetRoot::Path());
        if (content->tutorial) Settings::Shared().SetInt(content->tutorial->seenKey, 1);
        double after5 = 0.0;
        for (int i = 0; i < loads; ++i) {
            world.LoadScene(MainScene::NAME);
            world.StepFrames(60);
            if (i == 4) after5 = ResidentMb();
        }
        state.counters["rss_after_5_mb"] = after5;
        state.counters["rss_end_mb"] = ResidentMb();
        state.counters["growth_per_load_kb"] = (ResidentMb() - after5) * 1024.0 / (loads - 5);
    }
}
BENCHMARK(BM_PlaySceneReloadMemory)->ArgName("loads")->Arg(45)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace marimo
