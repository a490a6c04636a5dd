#pragma once
// The game's sound cues, read strictly from a data file (assets/data/sound_cues.json):
//
//   { "components": { "coinClimb": { "kind": "PitchVariator", "pitchIncrease": 0.05 } },
//     "cues": { "pickup": { "clip": "sounds/pickup.ogg",
//                           "components": ["coinClimb", { "kind": "AudioVolume", "volume": 0.8 }] } } }
//
// A chain entry is either the name of a shared component (one asset, one state, in every
// chain that names it) or a component written in place. Kinds: AudioVolume, AudioPitch,
// VolumeRandomizer, PitchRandomizer, PitchVariator, PlayUnique, AudioBGM, ComponentTemplate.
// "variants": ["sounds/hit_2.ogg", ...] are more takes of the cue's sound, one per play;
// "maxVoices": 4 caps how many plays of the cue sound at once. "stream": true plays the clip through a short queue of buffers decoded as it plays (long
// music); "layers": "play" names a piece of data/music.json that the cue, when it plays as
// music, starts on the layered music player instead (the pieces the context provides, read
// before the cues; without any in the context the name is not resolved). Clip paths are relative to the asset root; a clip file is decoded once however many cues
// use it. Any problem (unknown kind or field, wrong type, dangling name, a template that holds
// itself, a clip that cannot be decoded) raises a DataError naming the file and JSON path.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioObject.h"

namespace marimo {

class DataFile;
class DataNode;
class LoadContext;

class SoundCueLibrary {
public:
    static constexpr const char* FILE_NAME = "data/sound_cues.json";

    // The file's root; clips are found under the context's asset folder.
    static SoundCueLibrary Read(const DataNode& root, const LoadContext& context);

    // The cue of that name, or null.
    std::shared_ptr<AudioObject> Find(const std::string& name) const;
    // Cue names read with `context` resolve to these cues from now on (it keeps a copy of the
    // list; the cues themselves are shared).
    void ProvideTo(LoadContext& context) const;
    // The cue of that name; std::out_of_range naming it when there is none.
    std::shared_ptr<AudioObject> Get(const std::string& name) const;
    std::vector<std::string> Names() const;
    size_t Size() const { return cues_.size(); }

private:
    std::map<std::string, std::shared_ptr<AudioObject>> cues_;
};

}  // namespace marimo
