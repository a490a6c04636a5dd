#pragma once
// How fast one cue is being replayed, for PitchVariator: the time of its last play and how many
// rapid plays came in a row. Kept for the run, never stored.

#include <chrono>

namespace marimo {

class PlaybackInfo {
public:
    float lastUpdatedTime = 0.0f;
    int pitchCount = 0;

    // Game time of the current frame in seconds (stands still at time scale 0); with no game
    // running (a tool auditioning a cue), the wall clock's time of day.
    static float CurrentTime();
    // Seconds since the local midnight of `when`, fractions included (the wall-clock side of
    // CurrentTime).
    static double TimeOfDaySeconds(std::chrono::system_clock::time_point when);
    // 1 + n * increase, n counting the plays in a row no further apart than expireTime
    // seconds, capped at maxCount. The first play, and the first after a longer gap, get 1.
    float GetPitch(float increase, int maxCount, float expireTime);
};

}  // namespace marimo
