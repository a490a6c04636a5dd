#pragma once
// What a user sets in the environment for the game, read once, here at the start:
//   MARIMO_HEADLESS=1        run headless (as --headless)
//   MARIMO_ASSETS=DIR        the asset folder (--assets wins)
//   MARIMO_DATA_DIR=DIR      the data folder (settings, best score, analytics outbox)
//   SDL_VIDEODRIVER=NAME     the window's video driver
//   MARIMO_LOG_DEBUG=1       the log also prints its debug lines
//   MARIMO_DEV_STAGE=LIST    actions for a development look (content/DevStage.h)
//   MARIMO_AUTOPLAY_PROGRESS=1  an autoplay tells each game minute on stderr

#include <string>

#include "platform/backend/PlatformConfig.h"

namespace marimo {

struct Environment {
    PlatformConfig platform;  // headless only when MARIMO_HEADLESS=1
    bool logDebug = false;
    std::string devStage;
    bool autoplayProgress = false;

    static Environment Read();
};

}  // namespace marimo
