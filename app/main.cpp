// The marimo-squad executable. Until the window and the scenes exist it runs the engine
// headless for a number of frames and reports what ran.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

int main(int argc, char** argv) {
    int frames = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            // Headless is the only mode so far.
        } else {
            std::fprintf(stderr, "marimo-squad: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    marimo::World world;
    world.RegisterScene("Empty", [](marimo::World&) {});
    world.LoadScene("Empty");
    marimo::HeadlessDriver driver(world);
    driver.StepFrames(frames);
    std::printf("{\"frames\": %d, \"gameTime\": %.3f}\n", frames, world.GetTime().Time());
    return 0;
}
