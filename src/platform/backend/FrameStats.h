#pragma once
// How long frames take on the wall clock: the work of each frame (from its start to the end of
// its last step, drawing included) and the period between frame starts (what the player sees:
// work plus the wait for the next frame). Percentiles at exit tell a smooth run from a
// stuttering one. Reads the steady clock; nothing in the game depends on it.

#include <cstddef>
#include <vector>

#include "platform/core/Subsystem.h"

namespace marimo {

class World;

class FrameStats : public Subsystem {
public:
    struct Summary {
        size_t frames = 0;
        double p50Ms = 0.0, p99Ms = 0.0, maxMs = 0.0;
    };
    // Keeps at most this many frames (an hour at 60 fps); later frames replace older ones.
    static constexpr size_t MAX_FRAMES = 216000;

    static FrameStats& Install(World& world);
    static FrameStats* Find(const World& world);

    void BeginFrame() override;
    void EndOfFrame() override;

    Summary Work() const { return Summarize(work_.ms); }
    Summary Period() const { return Summarize(period_.ms); }

    // Nearest-rank percentiles of millisecond samples (p in 0..100); empty gives zeros.
    static Summary Summarize(std::vector<float> samplesMs);

private:
    // The newest MAX_FRAMES samples; once full, each new one replaces the oldest.
    struct Samples {
        std::vector<float> ms;
        size_t next = 0;
        void Add(float value);
    };

    double frameStart_ = -1.0;
    double lastStart_ = -1.0;
    Samples work_;
    Samples period_;
};

}  // namespace marimo
