#pragma once
// The one place where combat code plays its sound cues, so the cue type stays out of the
// combat headers. A null cue plays nothing.

#include <memory>

namespace marimo {

class AudioObject;

class CombatSound {
public:
    static void Play(const std::shared_ptr<AudioObject>& cue);
};

}  // namespace marimo
