/*
 * Gives a test world its own temporary data folder through MARIMO_DATA_DIR, undoes both at
 * destruction, and seeds the random source at construction.
 */
#include "platform/testing/TestWorld.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/core/Random.h"

namespace marimo {

namespace detail {

TestDataFolder::TestDataFolder() {
    const char* named = std::getenv("MARIMO_DATA_DIR");
    if (named && named[0] != '\0') return;
    std::string pattern = (std::filesystem::temp_directory_path() / "marimo-world-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("TestWorld: cannot make a temporary data folder");
    dir = pattern;
    setenv("MARIMO_DATA_DIR", dir.c_str(), 1);
}

TestDataFolder::~TestDataFolder() {
    // An empty dir means the constructor returned early, so a variable and folder named by the
    // test stay untouched.
    if (dir.empty()) return;
    unsetenv("MARIMO_DATA_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace detail

TestWorld::TestWorld(uint32_t seed) : driver_(*this) { Random::Seed(seed); }

}  // namespace marimo
