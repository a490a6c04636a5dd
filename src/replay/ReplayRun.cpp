#include "replay/ReplayRun.h"

#include "flow/ExceptionLogger.h"
#include "recording/ReplayFeeder.h"
#include "recording/RecordingStamp.h"
#include "recording/RunRecording.h"

namespace marimo {

Recording ReplayRun::LoadFor(const std::string& path, const std::string& assetRoot) {
    Recording rec = Recording::Load(path);
    const std::string mismatch = RecordingStamp::Current(assetRoot).Mismatch(rec);
    if (!mismatch.empty()) throw RecordingError("'" + path + "' does not play here: " + mismatch);
    return rec;
}

RunSummary ReplayRun::Play(World& world, const Recording& recording, std::function<double()> clock) {
    ReplayFeeder feeder(recording);
    AutoplayOptions options;
    options.seed = recording.seed;
    // The recorded run's own end (game over, clear, the end of its time) comes on the same frame;
    // the frame count ends the rest.
    options.seconds = 1e9;
    options.frames = recording.frames;
    options.bot = BotKindFromName(recording.source).value_or(BotKind::Fair);
    options.player = recording.source;
    options.clock = std::move(clock);
    options.input = [&feeder](World& w, uint64_t frame) { feeder.BeforeFrame(w, frame); };
    return AutoplayRun::Play(world, options);
}

RunSummary ReplayRun::Autoplay(World& world, const AutoplayOptions& options, const std::string& assetRoot,
                               Recording& out) {
    RunRecording recording;
    recording.Begin(RecordingStamp::Current(assetRoot), options.seed, ToString(options.bot), false);
    // A crash report of this run carries it, to be played back to the frame that threw.
    ExceptionLogger::SetRunRecording([&recording] { return recording.SoFar().Encode(); });
    RunSummary summary;
    try {
        summary = AutoplayRun::Play(world, options);
    } catch (...) {
        ExceptionLogger::SetRunRecording({});
        throw;
    }
    ExceptionLogger::SetRunRecording({});
    out = recording.End();
    return summary;
}

}  // namespace marimo
