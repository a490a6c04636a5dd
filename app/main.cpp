// The marimo-squad executable: the game in a window, or headless (fixed 1/60 s frames as fast
// as the machine allows) with --headless, or when no display can be opened. `--help` lists the
// options (Options.h).
//
// Exit codes: 0 done; 1 a fault in the program (or the screenshot could not be written);
// 2 a usage error, or assets that are missing or broken (one line naming what and where).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <memory>
#include <string>
#include <system_error>

#include "AssetManifest.h"
#include "Options.h"
#include "autoplay/AutoplayRun.h"
#include "content/GameContent.h"
#include "content/ShowcaseScene.h"
#include "flow/FlowHost.h"
#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataError.h"
#include "platform/backend/DisplayData.h"
#include "platform/backend/FrameStats.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/Platform.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/backend/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "replay/Recording.h"
#include "replay/ReplayRun.h"
#include "replay/Playback.h"
#include "replay/RunKeeper.h"
#include "replay/SessionSwitch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/backend/BrowserFrameDriver.h"
#endif

namespace {

// Bad input from the user or the asset folder: exit 2 with its message, no stack trace.
struct UserError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A screenshot that cannot be written: exit 1 with its message, no stack trace.
struct ScreenshotError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Checked before the frames run, so a slipped path costs no run and no engine error.
void CheckScreenshotFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return;
    throw ScreenshotError("cannot write the screenshot '" + path + "': the folder '" + folder.string() +
                          "' does not exist; create it or choose another path");
}

// The asset folder this run uses, checked against the files the game was built with.
std::string FindAssets(const marimo::Options& options) {
    std::string root;
    try {
        root = options.assets.empty() ? marimo::AssetRoot::Path() : options.assets;
    } catch (const marimo::AssetRootError& e) {
        throw UserError(e.what());
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        auto files = marimo::AssetManifest();
        throw UserError("asset folder '" + root + "' does not exist" +
                        (files.empty() ? std::string() : std::string(" (it should hold ") + files[0] + ", ...)"));
    }
    std::string missing = marimo::AssetRoot::FirstMissing(root, marimo::AssetManifest());
    if (!missing.empty()) throw UserError("asset folder '" + root + "' is incomplete: " + missing + " is missing");
    return root;
}

bool SaveScreenshot(marimo::RenderSystem& rs, const std::string& path) {
    if (!rs.HasGraphics() || !rs.GetGraphics().SavePng(path)) {
        std::fprintf(stderr, "marimo-squad: could not write screenshot '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// An autoplay plays as a first-time player and leaves the player's own settings and high score
// alone: unless MARIMO_DATA_DIR names a folder, it keeps its data in a fresh one, removed after.
struct AutoplayDataFolder {
    std::filesystem::path made;
    AutoplayDataFolder() {
        if (const char* set = std::getenv("MARIMO_DATA_DIR"); set && set[0] != '\0') return;
        std::string pattern = (std::filesystem::temp_directory_path() / "marimo-autoplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder for the autoplay");
        made = pattern;
        setenv("MARIMO_DATA_DIR", pattern.c_str(), 1);
    }
    ~AutoplayDataFolder() {
        std::error_code ec;
        if (!made.empty()) std::filesystem::remove_all(made, ec);
    }
};

// The autoplay's log stays off the terminal but for the problems, which the summary counts too.
void QuietLogForAutoplay() {
    marimo::Log::SetEcho(false);
    marimo::Log::Subscribe([](const std::string& message, const std::string&, marimo::LogType type) {
        if (type == marimo::LogType::Exception || type == marimo::LogType::Error || type == marimo::LogType::Assert)
            std::fprintf(stderr, "[%s] %s\n", marimo::ToString(type), message.c_str());
    });
}

// MARIMO_AUTOPLAY_PROGRESS=1 (scripts/play without a display): a line on stderr per game minute,
// so a user sees the run going.
std::function<void(marimo::World&, const marimo::RunSummary&)> MinuteLines() {
    const char* env = std::getenv("MARIMO_AUTOPLAY_PROGRESS");
    if (!env || std::strcmp(env, "1") != 0) return {};
    auto printed = std::make_shared<int>(0);  // minutes told so far
    return [printed](marimo::World&, const marimo::RunSummary& s) {
        if (s.timeline.empty()) return;
        const marimo::TimelinePoint& p = s.timeline.back();  // one point per game second
        if (p.second < 60 * (*printed + 1)) return;
        *printed = p.second / 60;
        std::fprintf(stderr, "play: %d:00  level %d  squad %d  score %d\n", *printed, p.level, p.squad, p.score);
    };
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Everything one run holds. On the heap: in the browser main's frame is unwound when the frame
// loop starts, while the run goes on. Members end in reverse order: the backend before the
// world, the world before the content its scenes read.
struct Session {
    std::optional<AutoplayDataFolder> autoplayData;
    std::shared_ptr<marimo::GameContent> content;
    marimo::World world;
    std::unique_ptr<marimo::SdlBackend> backend;
};

// The closing line of a run: frames and the frame times on the wall clock (the work of a
// frame, and the period between frames).
void PrintRunSummary(Session& s, uint64_t ran, bool headless) {
    auto& frameStats = *marimo::FrameStats::Find(s.world);
    const marimo::FrameStats::Summary work = frameStats.Work(), period = frameStats.Period();
    std::printf("{\"frames\": %llu, \"gameTime\": %.3f, \"headless\": %s, "
                "\"frameMs\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                "\"periodMs\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}}\n",
                static_cast<unsigned long long>(ran),
                s.world.GetTime().Time(), headless ? "true" : "false", work.p50Ms, work.p99Ms, work.maxMs,
                period.p50Ms, period.p99Ms, period.maxMs);
    std::fflush(stdout);
}

// After a window run's last frame: the screenshot asked for, then the summary.
int FinishWindowRun(Session& s, const marimo::Options& options) {
    marimo::RenderSystem& rs = *marimo::RenderSystem::Find(s.world);
    uint64_t ran = s.world.GetTime().FrameCount();
    if (marimo::RunKeeper* keeper = marimo::RunKeeper::Find(s.world)) keeper->Finish();
    if (!options.screenshot.empty()) {
        rs.DrawFrame();
        if (!SaveScreenshot(rs, options.screenshot)) return 1;
    }
    PrintRunSummary(s, ran, false);
    s.backend.reset();
    return 0;
}

#ifdef __EMSCRIPTEN__
// The page hears of the end through Module.onExit (the runtime ends with the code).
[[noreturn]] void EndInBrowser(Session* s, int code) {
    delete s;
    emscripten_force_exit(code);
    __builtin_unreachable();
}
#endif

int Run(marimo::Options options) {
#ifdef __EMSCRIPTEN__
    // The page's assets are packaged into the module's file system at /assets.
    if (options.assets.empty()) options.assets = "/assets";
#endif
    marimo::AssetRoot::Use(FindAssets(options));
    if (const char* env = std::getenv("MARIMO_HEADLESS"); env && std::strcmp(env, "1") == 0) options.headless = true;
    auto session = std::make_unique<Session>();
    Session& s = *session;
    // A replay is an autoplay whose input comes from the file, on the recorded seed; in a window
    // it is watched (Playback), on settings of its own so the player's stay as they are.
    std::optional<marimo::Recording> replay;
    bool watching = false;
    if (!options.replay.empty()) {
        if (options.autoplay) throw UserError("--replay plays a recording: use it without --autoplay");
        replay = marimo::ReplayRun::LoadFor(options.replay, marimo::AssetRoot::Path());
        options.seed = replay->seed;
        if (options.headless) {
            options.autoplay = true;
        } else {
            watching = true;
            options.dev = true;  // a watched run is no play: its analytics are only logged
            s.autoplayData.emplace();
        }
    }
    if (!options.record.empty() && !options.autoplay) throw UserError("--record records an --autoplay run");
    if (options.autoplay) {
        if (options.showcase) throw UserError("--autoplay plays the game, not the showcase");
        options.headless = true;
        s.autoplayData.emplace();
    }
    if (replay) marimo::ReplayRun::UseSettings(*replay);
    const bool screenshot = !options.screenshot.empty();
    if (screenshot) CheckScreenshotFolder(options.screenshot);
    const marimo::DisplayData display = marimo::DisplayData::LoadFile(marimo::AssetRoot::Path());

    marimo::World& world = s.world;
    if (options.autoplay) QuietLogForAutoplay();
    bool headless = options.headless;
    if (!headless) {
        if (!marimo::SdlBackend::DisplayAvailable()) {
            marimo::Log::Info("marimo-squad: no display, running headless");
            headless = true;
        } else {
            try {
                marimo::SdlBackendOptions window;
                window.maxPixelRatio = display.maxPixelRatio;
                s.backend = std::make_unique<marimo::SdlBackend>(world, window);
            } catch (const std::exception& e) {
                marimo::Log::Info(std::string("marimo-squad: ") + e.what() + "; running headless");
                headless = true;
            }
        }
    }
    if (watching && headless) {
        // No window to watch in: the replay's summary instead.
        watching = false;
        options.autoplay = true;
        QuietLogForAutoplay();
    }
    // Headless runs use the silent sound driver; drawing still has an offscreen device, so
    // sprites load the same way.
    if (headless) setenv("MARIMO_HEADLESS", "1", 1);
    marimo::Platform::Install(world);
    marimo::FrameStats::Install(world);
    marimo::RenderSystem& rs = *marimo::RenderSystem::Find(world);

    // Every data file is read (strictly) before the first frame: a broken one stops here.
    if (options.showcase) {
        marimo::ShowcaseScene::Register(world);
        world.LoadScene(marimo::ShowcaseScene::NAME);
    } else {
        s.content = marimo::GameContent::Load(world, marimo::AssetRoot::Path());
        marimo::FlowHost::Start(world, {options.dev, options.analyticsUrl, options.reportUrl}, s.content->flow);
        s.content->RegisterScenes(world);
        if (!options.scene.empty() && !world.HasScene(options.scene))
            throw UserError("--scene: no scene named '" + options.scene + "'");
        if (options.autoplay || watching) marimo::Random::Seed(options.seed);
        // A window session records its input, and keeps its runs to be watched again.
        if (!headless && !options.autoplay && !watching && options.scene.empty())
            marimo::RunKeeper::BeginSession(world, marimo::AssetRoot::Path());
        world.LoadScene(options.scene.empty() ? marimo::GameContent::BOOT_SCENE : options.scene);
        if (watching) marimo::Playback::Begin(world, *replay, marimo::PlaybackOverlayData::LoadFile(marimo::AssetRoot::Path()));
    }

    if (options.autoplay) {
        marimo::AutoplayOptions run;
        run.seed = options.seed;
        run.seconds = options.seconds;
        run.bot = *marimo::BotKindFromName(options.bot);
        run.clock = WallSeconds;
        run.afterFrame = MinuteLines();
        marimo::Recording recorded;
        marimo::RunSummary summary = replay ? marimo::ReplayRun::Play(world, *replay, WallSeconds)
                                            : marimo::ReplayRun::Autoplay(world, run, marimo::AssetRoot::Path(), recorded);
        if (!options.record.empty()) {
            try {
                recorded.Save(options.record);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "marimo-squad: could not write the recording: %s\n", e.what());
                return 1;
            }
        }
        if (!options.report.empty()) {
            std::ofstream out(options.report, std::ios::binary | std::ios::trunc);
            out << summary.ReportJson();
            if (!out.flush()) {
                std::fprintf(stderr, "marimo-squad: could not write the report '%s'\n", options.report.c_str());
                return 1;
            }
        }
        if (screenshot) {
            // An end screen fades in: let it settle before the picture (the summary is taken).
            marimo::HeadlessDriver settle(world);
            if (summary.result != "timeout") settle.StepFrames(90);
            world.SetDrawingEnabled(true);
            rs.DrawFrame();
            if (!SaveScreenshot(rs, options.screenshot)) return 1;
        }
        std::printf("%s\n", summary.ToJson().c_str());
        return 0;
    }

    // A screenshot is of a drawn frame, so a screenshot run runs at least one.
    if (headless) {
        uint64_t frames = options.frames.value_or(marimo::Options::DEFAULT_HEADLESS_FRAMES);
        if (screenshot && frames == 0) frames = 1;
        marimo::HeadlessDriver driver(world);
        // Only the last frame is drawn, and only for a screenshot.
        uint64_t ran = driver.RunUntilQuit(screenshot ? frames - 1 : frames);
        if (screenshot) {
            world.SetDrawingEnabled(true);
            if (!world.QuitRequested()) {
                driver.StepFrames(1);
                ++ran;
            } else {
                rs.DrawFrame();
            }
            if (!SaveScreenshot(rs, options.screenshot)) return 1;
        }
        PrintRunSummary(s, ran, true);
        return 0;
    }

    world.SetDrawingEnabled(true);
    uint64_t frames = options.frames.value_or(0);
    if (screenshot && options.frames && frames == 0) frames = 1;
    // --frames 0 runs none; no --frames runs until the window closes.
    const bool runFrames = !options.frames || frames > 0;
#ifdef __EMSCRIPTEN__
    if (runFrames) {
        // The run outlives this call: the browser calls each frame from its event loop.
        Session* kept = session.release();
        static std::unique_ptr<marimo::RealTimeDriver> driver;
        driver = std::make_unique<marimo::RealTimeDriver>(world, *kept->backend);
        driver->SetMaxCatchUpSteps(display.maxCatchUpSteps);
        if (marimo::Playback* playback = marimo::Playback::Find(world)) playback->Attach(*driver);
        marimo::BrowserFrameDriver::Start(
            *driver, static_cast<unsigned long>(frames),
            [kept, options] {
                int code = 1;
                try {
                    code = FinishWindowRun(*kept, options);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "marimo-squad: %s\n", e.what());
                }
                EndInBrowser(kept, code);
            },
            [kept](const std::string& failure) {
                std::fprintf(stderr, "marimo-squad: %s\n", failure.c_str());
                EndInBrowser(kept, 1);
            });
    }
#else
    if (runFrames) {
        marimo::RealTimeDriver driver(world, *s.backend);
        driver.SetMaxCatchUpSteps(display.maxCatchUpSteps);
        if (marimo::Playback* playback = marimo::Playback::Find(world)) playback->Attach(driver);
        driver.Run(static_cast<unsigned long>(frames));
    }
#endif
    return FinishWindowRun(s, options);
}

int RunReporting(const marimo::Options& options) {
    try {
        return Run(options);
    } catch (const UserError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 2;
    } catch (const ScreenshotError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 1;
    } catch (const marimo::DataError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 2;
    } catch (const marimo::RecordingError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 1;
    }
}

int Main(int argc, char** argv) {
    marimo::Options options;
    if (std::optional<int> stop = marimo::ParseOptions(argc, argv, options)) return *stop;
#ifndef __EMSCRIPTEN__
    // One session after another in this process: the title's "watch best run", a playback's way
    // back to the title. (The page owns the browser's loop, so there a session is the page's.)
    marimo::SessionSwitch::SetAvailable(true);
#endif
    for (marimo::Options next = options;;) {
        const int code = RunReporting(next);
        std::optional<marimo::NextSession> asked = marimo::SessionSwitch::Take();
        if (code != 0 || !asked) return code;
        next = options;
        next.replay = asked->replay;
        next.headless = false;
        next.frames.reset();
        next.screenshot.clear();
    }
}

}  // namespace

int main(int argc, char** argv) {
    int code = Main(argc, argv);
#ifdef __EMSCRIPTEN__
    // The page hears of every end through Module.onExit; a plain return keeps the runtime alive
    // without telling it.
    emscripten_force_exit(code);
#endif
    return code;
}
