#pragma once
// Plays a recording's input back: before each frame, the events the recorded run's frame of the
// same number latched, through InputCapture::Play.

#include <cstddef>
#include <cstdint>

#include "replay/Recording.h"

namespace marimo {

class World;

class ReplayFeeder {
public:
    explicit ReplayFeeder(const Recording& recording) : recording_(recording) {}

    // Call once before every frame, `frame` counting from 0.
    void BeforeFrame(World& world, uint64_t frame);
    bool Finished(uint64_t frame) const { return frame >= recording_.frames; }
    // 0..1 of the recorded frames played.
    double Progress(uint64_t frame) const;

private:
    const Recording& recording_;
    size_t next_ = 0;
};

}  // namespace marimo
