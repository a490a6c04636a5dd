#pragma once
// Headless runs that write or play recordings, over AutoplayRun so that a replay's summary is
// made exactly as the recorded run's was.
//
//   Recording rec = ReplayRun::LoadFor(path, assetRoot);  // RecordingError: damaged, or another build
//   boot.settings = rec.settings;          // in a data folder of the replay's own (BootOptions)
//   Random::Seed(rec.seed);  world.LoadScene(GameContent::BOOT_SCENE);
//   RunSummary s = ReplayRun::Play(world, rec, clock);

#include <functional>
#include <string>

#include "autoplay/AutoplayRun.h"
#include "recording/Recording.h"

namespace marimo {

class World;

class ReplayRun {
public:
    // Reads `path` and checks it against this build; RecordingError in one line otherwise.
    static Recording LoadFor(const std::string& path, const std::string& assetRoot);

    // Plays the recording in a world booted with its seed; the summary is the recorded run's.
    static RunSummary Play(World& world, const Recording& recording, std::function<double()> clock = {});

    // An autoplay run recording its input; the recording is returned in `out`.
    static RunSummary Autoplay(World& world, const AutoplayOptions& options, const std::string& assetRoot,
                               Recording& out);
};

}  // namespace marimo
