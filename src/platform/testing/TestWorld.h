#pragma once
// A fresh world for a test: fixed 1/60 s frames, a seeded random source, no wall clock.
// Stored data (settings, device id) goes to a new empty folder of the world's own, removed with
// it, unless the test named one (Device::UseDataDirectory before the world is made): no test reads
// what another stored, nor touches the user's real data folder.
//
//   TestWorld w;
//   auto& o = w.CreateObject("unit");
//   w.StepFrames(3);

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/backend/HeadlessDriver.h"
#include "platform/core/World.h"

namespace marimo {

namespace detail {
// A base, not a member: it is made before the world and removed after it, so settings saved
// while the world's objects are destroyed still land in it.
struct TestDataFolder {
    std::filesystem::path dir;  // empty when the test named its own
    TestDataFolder();
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;
};
}  // namespace detail

class TestWorld : private detail::TestDataFolder, public World {
public:
    explicit TestWorld(uint32_t seed = 12345);
    void StepFrames(int frames = 1) { driver_.StepFrames(frames); }
    void StepSeconds(float seconds) { driver_.StepSeconds(seconds); }

    // The data folder this world made, or empty when the test named its own.
    const std::filesystem::path& OwnDataDirectory() const { return dir; }

private:
    HeadlessDriver driver_;
};

}  // namespace marimo
