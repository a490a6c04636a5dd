#pragma once
// The start-up reset: process-wide settings and shared state set once per application start,
// before the first scene loads. A later scene load (a retry) does not run it again, so what a
// run changed (abilities, the walking factor, automatic pickup) carries into the next run.

namespace marimo {

class World;

class StaticInitializer {
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr const char* LOG_LINE = "[StaticInitializer] initialized.";

    // The steps, in order: frame rate 60, screen kept awake, multi-touch off, the squad's
    // walking factor 1, automatic pickup off, every active ability taken back, the log line.
    static void Initialize();
    // Registers Initialize as the world's before-first-scene-load hook.
    static void Install(World& world);
};

}  // namespace marimo
