/*
 * Gives a test world a temporary data folder for its lifetime and seeds Random before the test
 * runs.
 */
#include "platform/testing/TestWorld.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/core/Random.h"
#include "platform/device/Device.h"

namespace marimo {

namespace detail {

TestDataFolder::TestDataFolder() {
    // Leaves `dir` empty, which tells the destructor to touch nothing.
    if (!Device::ChosenDataDirectory().empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "marimo-world-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("TestWorld: cannot make a temporary data folder");
    dir = pattern;
    Device::UseDataDirectory(dir);
}

TestDataFolder::~TestDataFolder() {
    if (dir.empty()) return;
    Device::UseDataDirectory({});
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace detail

TestWorld::TestWorld(uint32_t seed) : driver_(*this) { Random::Seed(seed); }

}  // namespace marimo
