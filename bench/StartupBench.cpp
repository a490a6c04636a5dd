// Start-up: process start to the first drawn frame of the game (headless, one frame, written as
// a screenshot; showcase 0: the game's own boot, 1: the art showcase program, whose scene draws
// most sprites) against a bare SDL program that writes one PNG, both spawned side by side in one
// run. A frame counts as drawn when its PNG file is closed; the time to exit is shown too. The
// first game run starts with an empty data folder (the sprites get rasterised, "cold"); the
// others find their rasterised sprites kept there.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace marimo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Timing {
    double firstFrameMs = 0.0;  // the PNG closed
    double exitMs = 0.0;
};

fs::path OwnFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Runs `argv`, timing until `png` (in `dir`) is closed after writing and until the process ends.
Timing Run(const std::vector<std::string>& args, const fs::path& dir, const std::string& png) {
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE) < 0)
        throw std::runtime_error("StartupBench: cannot watch " + dir.string());
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto start = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("StartupBench: cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    Timing t;
    bool drawn = false, ended = false;
    int status = 0;
    while (!ended) {
        pollfd p{watch, POLLIN, 0};
        poll(&p, 1, 1);
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
            for (char* at = buf; at < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(at);
                if (!drawn && e->len > 0 && png == e->name) {
                    drawn = true;
                    t.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                }
                at += sizeof(inotify_event) + e->len;
            }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            t.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
    }
    close(watch);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("StartupBench: " + args[0] + " failed (status " + std::to_string(status) +
                                 ")");
    if (!drawn) t.firstFrameMs = t.exitMs;
    return t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_StartupVsTrivialSdl(benchmark::State& state) {
    const fs::path bin = OwnFolder();
    const std::string game = (bin / (state.range(1) != 0 ? "marimo-showcase" : "marimo-squad")).string();
    const std::string baseline = (bin / "trivial_sdl_png").string();
    char pattern[] = "/tmp/marimo-startup-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("StartupBench: no temporary folder");
    const fs::path dir = pattern;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The game's data folder (and with it the sprite cache) is this run's own.
    setenv("MARIMO_DATA_DIR", data.c_str(), 1);
    std::vector<std::string> gameArgs = {game, "--headless",   "--frames",
                                         "1",  "--screenshot", (dir / "game.png").string()};
    const std::vector<std::string> baseArgs = {baseline, (dir / "base.png").string()};
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Timing cold = Run(gameArgs, dir, "game.png");
        for (int i = 0; i < 3; ++i) {  // warm the file cache for both
            Run(gameArgs, dir, "game.png");
            Run(baseArgs, dir, "base.png");
        }
        std::vector<double> gameFrame, gameExit, baseFrame, baseExit;
        for (int i = 0; i < rounds; ++i) {
            Timing g = Run(gameArgs, dir, "game.png");
            Timing b = Run(baseArgs, dir, "base.png");
            gameFrame.push_back(g.firstFrameMs);
            gameExit.push_back(g.exitMs);
            baseFrame.push_back(b.firstFrameMs);
            baseExit.push_back(b.exitMs);
        }
        state.counters["game_frame_ms"] = Median(gameFrame);
        state.counters["game_exit_ms"] = Median(gameExit);
        state.counters["game_cold_frame_ms"] = cold.firstFrameMs;
        state.counters["trivial_frame_ms"] = Median(baseFrame);
        state.counters["trivial_exit_ms"] = Median(baseExit);
        state.counters["ratio_frame"] = Median(gameFrame) / Median(baseFrame);
        state.counters["ratio_exit"] = Median(gameExit) / Median(baseExit);
    }
    unsetenv("MARIMO_DATA_DIR");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartupVsTrivialSdl)
    ->ArgNames({"rounds", "showcase"})
    ->Args({21, 0})
    ->Args({21, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marimo
