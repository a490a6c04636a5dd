// The marimo-squad executable: the game in a window, or headless (fixed 1/60 s frames as fast
// as the machine allows) with --headless, or when no display can be opened. `--help` lists the
// options (Options.h). Each mode is one function below over the one boot (boot/GameBoot.h):
// window, headless (and its screenshot), autoplay (and --record), replay (headless, or watched
// in a window), and the browser's frame loop. A session may ask for another after it (the
// title's "watch best run", a playback's way back to the title: SessionSwitch).
//
// Exit codes: 0 done; 1 a fault in the program (or the screenshot could not be written);
// 2 a usage error, or assets that are missing or broken (one line naming what and where).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "AssetManifest.h"
#include "Environment.h"
#include "Options.h"
#include "autoplay/AutoplayRun.h"
#include "boot/GameBoot.h"
#include "content/DevStage.h"
#include "content/GameContent.h"
#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataError.h"
#include "platform/backend/Backend.h"
#include "platform/device/DisplayData.h"
#include "platform/backend/FrameStats.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/RealTimeDriver.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSystem.h"
#include "recording/Recording.h"
#include "replay/Playback.h"
#include "replay/ReplayRun.h"
#include "replay/RunKeeper.h"
#include "recording/SessionSwitch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/backend/BrowserFrameDriver.h"
#endif

namespace {

// Bad input from the user: exit 2 with its message, no stack trace.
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

bool SaveScreenshot(const std::string& path) {
    if (!marimo::Graphics::Current()->SavePng(path)) {
        std::fprintf(stderr, "marimo-squad: could not write screenshot '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// An autoplay plays as a first-time player and leaves the player's own settings and high score
// alone: unless MARIMO_DATA_DIR names a folder, it keeps its data in a fresh one, removed after.
struct AutoplayDataFolder {
    std::filesystem::path made;
    explicit AutoplayDataFolder(marimo::PlatformConfig& platform) {
        if (!platform.dataFolder.empty()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "marimo-autoplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder for the autoplay");
        made = pattern;
        platform.dataFolder = pattern;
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
std::function<void(marimo::World&, const marimo::RunSummary&)> MinuteLines(bool wanted) {
    if (!wanted) return {};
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

// What one run is to be: the options, the environment read once, and the boot they make.
struct Launch {
    marimo::Options options;
    marimo::Environment env;
    marimo::BootOptions boot;
};

// Everything one run holds. On the heap: in the browser main's frame is unwound when the frame
// loop starts, while the run goes on. Members end in reverse order: the backend before the
// world, the world before the content its scenes read.
struct Session {
    std::optional<AutoplayDataFolder> autoplayData;
    std::shared_ptr<marimo::GameContent> content;
    marimo::World world;
    std::unique_ptr<marimo::Backend> backend;
    bool headless = true;

    void Take(marimo::BootedGame game) {
        content = std::move(game.content);
        backend = std::move(game.backend);
        headless = game.headless;
    }
};

// The closing line of a run: frames and the frame times on the wall clock (the work of a
// frame, and the period between frames).
void PrintRunSummary(Session& s, uint64_t ran) {
    auto& frameStats = *marimo::FrameStats::Find(s.world);
    const marimo::FrameStats::Summary work = frameStats.Work(), period = frameStats.Period();
    std::printf("{\"frames\": %llu, \"gameTime\": %.3f, \"headless\": %s, "
                "\"frameMs\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                "\"periodMs\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}}\n",
                static_cast<unsigned long long>(ran),
                s.world.GetTime().Time(), s.headless ? "true" : "false", work.p50Ms, work.p99Ms, work.maxMs,
                period.p50Ms, period.p99Ms, period.maxMs);
    std::fflush(stdout);
}

// --- The bot's runs: autoplay (with --record) and replay -------------------------------------

// After a bot's run: the recording, the timeline and the screenshot asked for, then the summary.
int FinishBotRun(Session& s, const marimo::Options& options, const marimo::RunSummary& summary,
                 const marimo::Recording* recorded) {
    if (recorded && !options.record.empty()) {
        try {
            recorded->Save(options.record);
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
    if (!options.screenshot.empty()) {
        // An end screen fades in: let it settle before the picture (the summary is taken).
        marimo::HeadlessDriver settle(s.world);
        if (summary.result != "timeout") settle.StepFrames(90);
        s.world.SetDrawingEnabled(true);
        marimo::RenderSystem::Find(s.world)->DrawFrame();
        if (!SaveScreenshot(options.screenshot)) return 1;
    }
    std::printf("%s\n", summary.ToJson().c_str());
    return 0;
}

// A bot's run is headless, as a first-time player in a data folder of its own, quiet, on its seed.
std::unique_ptr<Session> StartBotRun(Launch& launch, uint32_t seed) {
    auto session = std::make_unique<Session>();
    session->autoplayData.emplace(launch.boot.platform);
    launch.boot.platform.headless = true;
    launch.boot.seed = seed;
    if (!launch.options.screenshot.empty()) CheckScreenshotFolder(launch.options.screenshot);
    QuietLogForAutoplay();
    session->Take(marimo::GameBoot::Start(session->world, launch.boot));
    return session;
}

// --autoplay: the bot plays; --record also keeps its input.
int RunAutoplay(Launch& launch) {
    const marimo::Options& options = launch.options;
    std::unique_ptr<Session> s = StartBotRun(launch, options.seed);
    marimo::AutoplayOptions run;
    run.seed = options.seed;
    run.seconds = options.seconds;
    run.bot = *marimo::BotKindFromName(options.bot);
    run.clock = WallSeconds;
    run.afterFrame = MinuteLines(launch.env.autoplayProgress);
    marimo::Recording recorded;
    const marimo::RunSummary summary = marimo::ReplayRun::Autoplay(s->world, run, marimo::AssetRoot::Path(), recorded);
    return FinishBotRun(*s, options, summary, &recorded);
}

int RunWatch(Launch& launch, const marimo::Recording& replay);

// --replay: a recorded run played back on its seed and its stored settings, as the bot's run
// was; headless it prints the summary, in a window it is watched.
int RunReplay(Launch& launch) {
    const marimo::Options& options = launch.options;
    if (options.autoplay) throw UserError("--replay plays a recording: use it without --autoplay");
    if (!options.record.empty()) throw UserError("--record records an --autoplay run");
    const marimo::Recording replay = marimo::ReplayRun::LoadFor(options.replay, launch.boot.platform.assetRoot);
    launch.boot.settings = replay.settings;
    if (!launch.boot.platform.headless) return RunWatch(launch, replay);
    std::unique_ptr<Session> s = StartBotRun(launch, replay.seed);
    const marimo::RunSummary summary = marimo::ReplayRun::Play(s->world, replay, WallSeconds);
    return FinishBotRun(*s, options, summary, nullptr);
}

// --- Frames: headless, or in a window --------------------------------------------------------

// The game booted for frames; the window when one was asked for and opens.
std::unique_ptr<Session> StartFrames(Launch& launch) {
    if (!launch.options.screenshot.empty()) CheckScreenshotFolder(launch.options.screenshot);
    auto session = std::make_unique<Session>();
    session->Take(marimo::GameBoot::Start(session->world, launch.boot));
    // A window session records its input, and keeps its runs to be watched again.
    if (!session->headless && launch.options.scene.empty())
        marimo::RunKeeper::BeginSession(session->world, marimo::AssetRoot::Path(), session->content->runStore);
    return session;
}

// Headless: fixed frames (60 unless --frames says), only the last one drawn, for a screenshot.
int RunHeadless(Session& s, const marimo::Options& options) {
    const bool screenshot = !options.screenshot.empty();
    uint64_t frames = options.frames.value_or(marimo::Options::DEFAULT_HEADLESS_FRAMES);
    // A screenshot is of a drawn frame, so a screenshot run runs at least one.
    if (screenshot && frames == 0) frames = 1;
    marimo::HeadlessDriver driver(s.world);
    uint64_t ran = driver.RunUntilQuit(screenshot ? frames - 1 : frames);
    if (screenshot) {
        s.world.SetDrawingEnabled(true);
        if (!s.world.QuitRequested()) {
            driver.StepFrames(1);
            ++ran;
        } else {
            marimo::RenderSystem::Find(s.world)->DrawFrame();
        }
        if (!SaveScreenshot(options.screenshot)) return 1;
    }
    PrintRunSummary(s, ran);
    return 0;
}

// After a window run's last frame: the screenshot asked for, then the summary.
int FinishWindowRun(Session& s, const marimo::Options& options) {
    uint64_t ran = s.world.GetTime().FrameCount();
    if (marimo::RunKeeper* keeper = marimo::RunKeeper::Find(s.world)) keeper->Finish();
    if (!options.screenshot.empty()) {
        marimo::RenderSystem::Find(s.world)->DrawFrame();
        if (!SaveScreenshot(options.screenshot)) return 1;
    }
    PrintRunSummary(s, ran);
    s.backend.reset();
    return 0;
}

// The frames a window run runs: --frames N, none for --frames 0 (but 1 for a screenshot);
// unset: until the window closes.
std::optional<unsigned long> WindowFrames(const marimo::Options& options) {
    uint64_t frames = options.frames.value_or(0);
    if (!options.screenshot.empty() && options.frames && frames == 0) frames = 1;
    if (options.frames && frames == 0) return std::nullopt;
    return static_cast<unsigned long>(frames);
}

// The window loop: the game in fixed steps; a playback steers it when one is watched.
void ReadyDriver(marimo::RealTimeDriver& driver, Session& s) {
    driver.SetMaxCatchUpSteps(marimo::DisplayData::LoadFile(marimo::AssetRoot::Path()).maxCatchUpSteps);
    if (marimo::Playback* playback = marimo::Playback::Find(s.world)) playback->Attach(driver);
}

#ifdef __EMSCRIPTEN__
// The page hears of the end through Module.onExit (the runtime ends with the code).
[[noreturn]] void EndInBrowser(Session* s, int code) {
    delete s;
    emscripten_force_exit(code);
    __builtin_unreachable();
}

// The browser owns the frame loop: the run outlives this call, and the browser calls each
// frame from its event loop.
int RunInBrowser(std::unique_ptr<Session> session, const marimo::Options& options) {
    session->world.SetDrawingEnabled(true);
    const std::optional<unsigned long> frames = WindowFrames(options);
    if (!frames) return FinishWindowRun(*session, options);
    Session* kept = session.release();
    static std::unique_ptr<marimo::RealTimeDriver> driver;
    driver = std::make_unique<marimo::RealTimeDriver>(kept->world, *kept->backend);
    ReadyDriver(*driver, *kept);
    marimo::BrowserFrameDriver::Start(
        *driver, *frames,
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
// A window: real-time frames until it closes (or --frames N).
int RunWindow(std::unique_ptr<Session> session, const marimo::Options& options) {
    Session& s = *session;
    s.world.SetDrawingEnabled(true);
    if (const std::optional<unsigned long> frames = WindowFrames(options)) {
        marimo::RealTimeDriver driver(s.world, *s.backend);
        ReadyDriver(driver, s);
        driver.Run(*frames);
    }
    return FinishWindowRun(s, options);
}
#endif

int RunFrames(std::unique_ptr<Session> session, const marimo::Options& options) {
    if (session->headless) return RunHeadless(*session, options);
#ifdef __EMSCRIPTEN__
    return RunInBrowser(std::move(session), options);
#else
    return RunWindow(std::move(session), options);
#endif
}

// --replay in a window: watched (Playback) on its seed and settings, in a data folder of its
// own so the player's stay as they are; no display: the headless replay's summary instead.
int RunWatch(Launch& launch, const marimo::Recording& replay) {
    if (!launch.options.screenshot.empty()) CheckScreenshotFolder(launch.options.screenshot);
    auto session = std::make_unique<Session>();
    session->autoplayData.emplace(launch.boot.platform);
    launch.boot.flow.dev = true;  // a watched run is no play: its analytics are only logged
    launch.boot.seed = replay.seed;
    session->Take(marimo::GameBoot::Start(session->world, launch.boot));
    if (session->headless) {
        QuietLogForAutoplay();
        const marimo::RunSummary summary = marimo::ReplayRun::Play(session->world, replay, WallSeconds);
        return FinishBotRun(*session, launch.options, summary, nullptr);
    }
    marimo::Playback::Begin(session->world, replay, session->content->playback);
    return RunFrames(std::move(session), launch.options);
}

// --- The options, checked, and the mode they pick -------------------------------------------

Launch MakeLaunch(marimo::Options options) {
#ifdef __EMSCRIPTEN__
    // The page's assets are packaged into the module's file system at /assets.
    if (options.assets.empty()) options.assets = "/assets";
#endif
    Launch launch;
    launch.env = marimo::Environment::Read();
    if (launch.env.logDebug) marimo::Log::SetDebugEcho(true);
    marimo::DevStage::Use(launch.env.devStage);
    marimo::BootOptions& boot = launch.boot;
    boot.platform = launch.env.platform;
    if (!options.assets.empty()) boot.platform.assetRoot = options.assets;
    boot.platform.headless = options.headless || launch.env.platform.headless;
    // The folder is checked whole before anything else, once: a wrong one is the first thing
    // said, and each boot after this only finds it where this check left it.
    boot.platform.assetRoot = marimo::GameBoot::FindAssets(boot.platform, marimo::AssetManifest());
    boot.flow = {options.dev, options.analyticsUrl, options.reportUrl};
    boot.scene = options.scene;
    boot.measureFrames = true;
    launch.options = std::move(options);
    return launch;
}

int Run(marimo::Options options) {
    Launch launch = MakeLaunch(std::move(options));
    if (!launch.options.replay.empty()) return RunReplay(launch);
    if (!launch.options.record.empty() && !launch.options.autoplay)
        throw UserError("--record records an --autoplay run");
    if (launch.options.autoplay) return RunAutoplay(launch);
    return RunFrames(StartFrames(launch), launch.options);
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
    } catch (const marimo::BootError& e) {
        std::fprintf(stderr, "marimo-squad: %s\n", e.what());
        return 2;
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
