#include "audio/PlaybackInfo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace marimo {

float PlaybackInfo::CurrentTime() {
    // The frame's time even inside a physics step, so a cue played from a contact climbs in step
    // with one played from a frame hook.
    if (World::Exists()) return static_cast<float>(World::Current().GetTime().FrameTime());
    // Outside the game loop only: tools previewing a cue.
    return static_cast<float>(TimeOfDaySeconds(std::chrono::system_clock::now()));
}

double PlaybackInfo::TimeOfDaySeconds(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    auto whole = floor<seconds>(when);
    std::time_t t = system_clock::to_time_t(whole);
    std::tm local{};
    localtime_r(&t, &local);
    // Previews a fraction of a second apart must read apart.
    double fraction = duration<double>(when - whole).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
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
