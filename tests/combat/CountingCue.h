#pragma once
// A sound cue that counts its plays: its chain's one step is seen each time the cue is played.

#include <memory>
#include <string>

#include "audio/AudioManagerFixture.h"
#include "audio/AudioObject.h"
#include "audio/AudioObjectComponent.h"
#include "platform/audio/AudioSystem.h"

namespace marimo::testing {

class PlayCounter : public AudioObjectComponent {
public:
    int plays = 0;
    AudioPlayInfo Process(AudioObject&, AudioPlayInfo info) override {
        ++plays;
        return info;
    }
};

struct CountingCue {
    std::shared_ptr<AudioObject> cue = std::make_shared<AudioObject>();
    std::shared_ptr<PlayCounter> counter = std::make_shared<PlayCounter>();

    explicit CountingCue(const std::string& name) {
        cue->name = name;
        cue->components.push_back(counter);
    }
    int Plays() const { return counter->plays; }
};

// Stored settings in a folder of the test's own. The audio manager saves them when the world
// goes, so a fixture takes this as its first base, before the one that holds the world.
struct OwnSettingsFolder {
    testaudio::PrivateDataDir settingsFolder;
};

}  // namespace marimo::testing
