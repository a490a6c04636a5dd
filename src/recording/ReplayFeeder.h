#pragma once
// Plays a recording's input back: before each frame, the events the recorded run's frame of the
// same number latched, through InputCapture::Play.

#include <cstddef>
#include <cstdint>

#include "recording/Recording.h"

namespace marimo {

class World;

class ReplayFeeder {
public:
    explicit ReplayFeeder(const Recording& recording) : recording_(recording) {}

    // Call once before every frame, `frame` counting from 0.
    void BeforeFrame(World& world, uint64_t frame);

private:
    const Recording& recording_;
    size_t next_ = 0;
};

}  // namespace marimo
