#pragma once
// A sound cue: one clip and an ordered chain of processing components. Every sound of the game
// is played through one: Play() builds a neutral request, runs it through the chain front to
// back, then hands it to the audio manager as music (when a component marked it so) or as a
// one-shot effect. Cues are shared data assets (see SoundCueLibrary), so every caller of one
// cue shares its last played source.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioObjectComponent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace marimo {

struct LayeredMusicData;

class AudioObject {
public:
    std::string name;  // for messages
    std::shared_ptr<AudioClip> clip;
    std::vector<std::shared_ptr<AudioObjectComponent>> components;
    // Music in layers that follows the fight: a music play of this cue starts it on the layered
    // music player (the manager's own music stops) instead of playing `clip`. Optional.
    std::shared_ptr<const LayeredMusicData> layers;
    // More takes of the same sound: an effect play takes one of `clip` and these, never the one
    // the cue took last, drawn from sound's own random source. Optional.
    std::vector<std::shared_ptr<AudioClip>> variants;
    // How many effect plays of this cue may sound at once (0: no limit). A play beyond it is
    // dropped, so forty enemies struck together do not stack forty hits.
    int maxVoices = 0;

    // Processes and plays the cue. An entry of the chain that is not set is a data error: it
    // raises std::invalid_argument naming the cue and nothing is played. With no audio
    // manager to be had (no world, or the game is quitting) nothing is played.
    void Play();
    // Stops the cue's most recent effect, if its player is still on that play; never music.
    void Stop();
    // The same as Play(), for tools that audition a cue.
    void Preview() { Play(); }
    // Whether an entry of the cue's own chain (not inside a template) is an AudioBGM.
    bool HasAudioBGMComponent() const;

    // The source of the most recent effect play (null when none, or when it is gone). Once
    // that effect has been retired its player may carry another play.
    AudioSource* LastPlayedSource() const { return lastPlayedSource_.Get(); }
    // The cue's effect plays sounding now (playing or paused).
    int SoundingPlays();

private:
    struct Sounding {
        Ref<AudioSource> source;
        uint64_t ticket = 0;
    };
    const std::shared_ptr<AudioClip>& NextClip();

    Ref<AudioSource> lastPlayedSource_;
    uint64_t lastPlayTicket_ = 0;
    std::vector<Sounding> sounding_;  // only kept while maxVoices limits the cue
    int lastTake_ = -1;               // index into clip + variants of the last effect play
};

}  // namespace marimo
