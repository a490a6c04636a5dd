#pragma once
// Raises the pitch of a cue that is replayed in quick succession (coins picked up one after
// another climb), step by step up to a cap; a pause longer than expireTimeSeconds starts over.
// One asset may serve many cues: each cue climbs on its own record.

#include <map>

#include "audio/AudioObjectComponent.h"
#include "audio/PlaybackInfo.h"

namespace marimo {

class PitchVariator : public AudioObjectComponent {
public:
    float pitchIncrease = 0.1f;
    int maxTimes = 10;
    float expireTimeSeconds = 1.0f;

    AudioPlayInfo Process(AudioObject& player, AudioPlayInfo info) override;

    // Keyed by cue; cues are shared assets that live for the whole run.
    const std::map<const AudioObject*, PlaybackInfo>& PlayerPlaybackInfos() const { return playerPlaybackInfos; }

private:
    std::map<const AudioObject*, PlaybackInfo> playerPlaybackInfos;
};

}  // namespace marimo
