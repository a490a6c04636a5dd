#pragma once
// One autoplay run: the bot plays a booted world in fixed 1/60 s frames until game over, clear,
// or `seconds` of play-scene game time, and the recorder makes the summary.
//
//   AutoplayOptions o;  o.seed = 7;  o.seconds = 120;  o.bot = BotKind::Fair;
//   Random::Seed(o.seed);                 // before the first scene loads
//   world.LoadScene(GameContent::BOOT_SCENE);
//   RunSummary s = AutoplayRun::Play(world, o);
//
// A run whose game clock stops (an offer nobody can close, say) ends as a time-out with
// checks.stalled set, after the frames a run of that length could need and some more.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "autoplay/AutoplayBot.h"
#include "autoplay/RunSummary.h"

namespace marimo {

class World;

struct AutoplayOptions {
    uint32_t seed = 0;
    double seconds = 600.0;  // of play-scene game time
    BotKind bot = BotKind::Fair;
    // Wall clock in seconds for the timing fields; unset leaves them 0 (tests use no clock).
    std::function<double()> clock;
    // Called after every frame with the game seconds played so far (a progress hook).
    std::function<void(World&, const RunSummary&)> afterFrame;
    // When set, plays recorded input instead of the bot (a replay): called before every frame
    // with the frame number from 0. The run also ends after `frames` frames when set.
    std::function<void(World&, uint64_t)> input;
    std::optional<uint64_t> frames;
    // The summary's "bot" field when not the bot's own name (a replay names who played).
    std::string player;
};

class AutoplayRun {
public:
    // Real frames allowed beyond the run's own length before the run counts as stalled.
    static constexpr double SPARE_REAL_SECONDS = 300.0;

    static RunSummary Play(World& world, const AutoplayOptions& options);

    // Peak resident memory of this process so far, in KiB.
    static long PeakMemoryKb();

private:
    // The monkey's run: `seconds` of frames (not of game time, which its pauses stop), or until
    // game over or clear, with PlayInvariants checked after every frame.
    static RunSummary PlayMonkey(World& world, const AutoplayOptions& options);
    static void Stamp(RunSummary& summary, const AutoplayOptions& options, const std::vector<double>& frameMs,
                      double wallStart);
};

}  // namespace marimo
