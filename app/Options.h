#pragma once
// The executable's command line. A new option is one field here and one line in
// AddOptions (Options.cpp).

#include <cstdint>
#include <optional>
#include <string>

namespace marimo {

struct Options {
    static constexpr uint64_t DEFAULT_HEADLESS_FRAMES = 60;

    bool headless = false;          // --headless (also MARIMO_HEADLESS=1)
    std::optional<uint64_t> frames; // --frames N; unset: headless default, or until closed
    std::string screenshot;         // --screenshot FILE; empty: none
    std::string assets;             // --assets DIR; empty: found by AssetRoot
    bool dev = false;               // --dev: a development run (analytics events only logged)
    std::string analyticsUrl;       // --analytics-url URL: OTLP/HTTP endpoint for analytics
    std::string reportUrl;          // --report-url URL: crash report endpoint
    std::string scene;              // --scene NAME: start in that scene instead of booting
    bool autoplay = false;          // --autoplay: a bot plays (headless); the summary goes to stdout
    uint32_t seed = 1;              // --seed S: the run's random seed
    double seconds = 600.0;         // --seconds N: autoplay length in game seconds of play
    std::string bot = "fair";       // --bot fair|passive
    std::string report;             // --report FILE: the autoplay's per-second timeline
    std::string record;             // --record FILE: the autoplay's recording
    std::string replay;             // --replay FILE: watch a recording (a window), or its summary (headless)
};

// Reads argv into `options`. Returns the exit code to stop with: 0 after --help (printed on
// stdout), 2 after a usage error (one line on stderr); nothing when the game should run.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options);

}  // namespace marimo
