#include "audio/PitchVariator.h"

namespace marimo {

AudioPlayInfo PitchVariator::Process(AudioObject& player, AudioPlayInfo info) {
    PlaybackInfo& record = playerPlaybackInfos[&player];  // a new cue starts a fresh record
    info.pitch = info.pitch * record.GetPitch(pitchIncrease, maxTimes, expireTimeSeconds);
    return info;
}

}  // namespace marimo
