/*
 * Steps a booted world one frame at a time, feeding it input before each step and reading the game
 * after it, until an end condition leaves the loop. The recorder's summary is then finished,
 * copied and stamped. The fair and passive players share a loop bounded by play time, while the
 * monkey's loop is bounded by frames and also gathers invariant breaks. In both, an input hook set
 * in the options takes the place of the bot's decisions.
 */
#include "autoplay/AutoplayRun.h"

#include <sys/resource.h>

#include <vector>

#include "autoplay/GameView.h"
#include "autoplay/MonkeyBot.h"
#include "autoplay/PlayInvariants.h"
#include "autoplay/RunRecorder.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/core/World.h"

namespace marimo {

long AutoplayRun::PeakMemoryKb() {
    rusage usage{};
    // A failed query yields 0 and does not end the run.
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

// What every run's summary carries besides its play: who played and, when timed, the times.
void AutoplayRun::Stamp(RunSummary& summary, const AutoplayOptions& options, const std::vector<double>& frameMs,
                        double wallStart) {
    summary.seed = options.seed;
    summary.bot = options.player.empty() ? ToString(options.bot) : options.player;
    // Peak memory is skipped together with the times when no clock is set.
    if (!options.clock) return;
    summary.frameP50Ms = Percentile(frameMs, 50.0);
    summary.frameP99Ms = Percentile(frameMs, 99.0);
    summary.frameMaxMs = Percentile(frameMs, 100.0);
    summary.wallSeconds = options.clock() - wallStart;
    summary.peakMemoryKb = PeakMemoryKb();
}

RunSummary AutoplayRun::Play(World& world, const AutoplayOptions& options) {
    if (options.bot == BotKind::Monkey) return PlayMonkey(world, options);
    AutoplayBot bot(options.bot, options.seed);
    GameView view;
    RunRecorder recorder;
    HeadlessDriver driver(world);
    const bool timed = static_cast<bool>(options.clock);
    std::vector<double> frameMs;
    const double wallStart = timed ? options.clock() : 0.0;

    // With 600 seconds asked for, the limit is (600 + 300) * 60, about 54000 frames. It counts
    // stepped frames, so it also ends a run whose game time stands still and never reaches
    // `seconds`.
    const uint64_t maxFrames =
        static_cast<uint64_t>((options.seconds + SPARE_REAL_SECONDS) / static_cast<double>(HeadlessDriver::kFrameTime));
    uint64_t frame = 0;
    // The frame limits, the end of play time and a quit request all leave this value; only game
    // over and clear replace it.
    std::string result = "timeout";
    for (;; ++frame) {
        if (options.frames && frame >= *options.frames) break;
        if (frame >= maxFrames) {
            // Set in the recorder's own summary, so the copy taken after Finish carries it.
            recorder.Summary().checks.stalled = true;
            break;
        }
        view.Refresh(world, frame);
        if (options.input)
            options.input(world, frame);
        else
            bot.BeforeFrame(world, view);
        const double before = timed ? options.clock() : 0.0;
        driver.StepFrames(1);
        // Only the step is timed, not the bot or the view; 0.004 s is stored as 4 ms.
        if (timed) frameMs.push_back((options.clock() - before) * 1000.0);
        // This has the same frame number as the refresh before the step, so a lookup just done is
        // not repeated unless the step changed the scene.
        view.Refresh(world, frame);
        recorder.AfterFrame(world, view);
        if (options.afterFrame) options.afterFrame(world, recorder.Summary());
        // Asked before Cleared, so a frame that is both counts as over.
        if (view.GameOver()) {
            result = "over";
            break;
        }
        if (view.Cleared()) {
            result = "clear";
            break;
        }
        if (recorder.Playing() && recorder.PlayTime() >= options.seconds) break;
        if (world.QuitRequested()) break;
    }
    recorder.Finish(view, result);
    RunSummary summary = recorder.Summary();
    Stamp(summary, options, frameMs, wallStart);
    return summary;
}

RunSummary AutoplayRun::PlayMonkey(World& world, const AutoplayOptions& options) {
    MonkeyBot monkey(options.seed);
    PlayInvariants invariants;
    GameView view;
    RunRecorder recorder;
    HeadlessDriver driver(world);
    const bool timed = static_cast<bool>(options.clock);
    std::vector<double> frameMs;
    const double wallStart = timed ? options.clock() : 0.0;

    // The monkey keeps the game paused for long stretches, so its run is counted in frames.
    const uint64_t frames = static_cast<uint64_t>(options.seconds / static_cast<double>(HeadlessDriver::kFrameTime));
    std::string result = "timeout";
    uint64_t frame = 0;
    for (; frame < frames; ++frame) {
        if (options.frames && frame >= *options.frames) break;
        if (options.input)
            options.input(world, frame);
        else
            monkey.BeforeFrame(world);
        const double before = timed ? options.clock() : 0.0;
        driver.StepFrames(1);
        if (timed) frameMs.push_back((options.clock() - before) * 1000.0);
        view.Refresh(world, frame);
        recorder.AfterFrame(world, view);
        invariants.AfterFrame(world, frame);
        if (options.afterFrame) options.afterFrame(world, recorder.Summary());
        if (view.GameOver()) {
            result = "over";
            break;
        }
        if (view.Cleared()) {
            result = "clear";
            break;
        }
        if (world.QuitRequested()) break;
    }
    // The end screen's own checks too: it must stop the clock the frame it shows.
    if (result != "timeout") invariants.AfterFrame(world, frame);
    recorder.Finish(view, result);
    RunSummary summary = recorder.Summary();
    Stamp(summary, options, frameMs, wallStart);
    // Read after the last AfterFrame call, so breaks found on the end screen are counted too.
    summary.checks.breaks = invariants.Breaks();
    summary.checks.firstBreaks = invariants.FirstBreaks();
    return summary;
}

}  // namespace marimo
