#include "audio/PlaybackInfo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace marimo {

float PlaybackInfo::CurrentTime() {
    if (World::Exists()) return static_cast<float>(Time::GameTime());
    // Outside the game loop only: tools previewing a cue.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

float PlaybackInfo::GetPitch(float increase, int maxCount, float expireTime) {
    float now = CurrentTime();
    if (std::fabs(lastUpdatedTime - now) > expireTime) pitchCount = 0;
    lastUpdatedTime = now;
    int n = std::min(pitchCount, maxCount);
    pitchCount = n + 1;
    return 1.0f + static_cast<float>(n) * increase;
}

}  // namespace marimo
