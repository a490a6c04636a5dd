/*
 * Copies the process environment into one struct, where a variable that is unset and one set to
 * nothing come out the same.
 */
#include "Environment.h"

#include <cstdlib>
#include <string>

namespace marimo {

namespace {

std::string Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

Environment Environment::Read() {
    Environment env;
    // Only the exact text 1 switches this on; "true" leaves it off.
    env.platform.headless = Get("MARIMO_HEADLESS") == "1";
    env.platform.assetRoot = Get("MARIMO_ASSETS");
    env.platform.dataFolder = Get("MARIMO_DATA_DIR");
    env.platform.videoDriver = Get("SDL_VIDEODRIVER");
    env.logDebug = Get("MARIMO_LOG_DEBUG") == "1";
    env.devStage = Get("MARIMO_DEV_STAGE");
    env.autoplayProgress = Get("MARIMO_AUTOPLAY_PROGRESS") == "1";
    return env;
}

}  // namespace marimo
