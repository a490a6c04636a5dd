#pragma once
// The music that follows the fight: a piece in layers (LayeredMusicData), every layer streamed
// on its own source, all started on one sample and kept in step, cross-faded to the layer the
// fight calls for. It stands beside the audio manager, whose one music channel keeps the title
// and end-screen music: a cue with layers stops that channel and starts the piece here. Volume
// and the on switch follow the manager's music settings and mixer group. Fades and holds run in
// real time, so a paused offer does not stall them.
//
// Persistent single instance (MonoSingleton); sound cues reach it (AudioObject::Play).

#include <functional>
#include <memory>
#include <vector>

#include "audio/FightReading.h"
#include "audio/LayeredMusicData.h"
#include "platform/audio/AudioSource.h"
#include "toolkit/MonoSingleton.h"

namespace marimo {

class World;

class LayeredMusic : public MonoSingleton<LayeredMusic> {
public:
    using FightReader = std::function<FightReading(float nearRadius)>;

    // Starts `piece` from its beginning, every layer at once, its start layer fading in; the
    // piece already playing goes on untouched.
    void Play(std::shared_ptr<const LayeredMusicData> piece);
    void Stop();
    const LayeredMusicData* Piece() const { return piece_.get(); }
    bool IsPlaying() const;
    // The layer the music is on (or fading to).
    int CurrentLayer() const { return current_; }
    // A layer's fade, 0..1, before the music volume.
    float LayerGain(int layer) const;
    AudioSource* LayerSource(int layer) const;
    // Where the fight is read from; by default the scene reader.
    void SetFightReader(FightReader reader) { reader_ = std::move(reader); }
    // The default reader of every music, of the world's play scene; set by the game flow, which
    // knows the units. Without one the music hears a calm, empty field. A new world clears it.
    using SceneReader = FightReading (*)(World& world, float nearRadius);
    static void SetSceneReader(SceneReader reader) { sceneReader_ = reader; }
    static SceneReader GetSceneReader() { return sceneReader_; }

protected:
    void Update() override;

private:
    void Follow(const FightReading& reading);
    int CalledLayer() const;

    std::shared_ptr<const LayeredMusicData> piece_;
    std::vector<AudioSource*> sources_;  // components of this object, one per layer of the piece
    std::vector<float> gains_;
    static inline SceneReader sceneReader_ = nullptr;
    FightReader reader_;
    FightReading last_;
    bool haveReading_ = false;
    int current_ = 0;
    float senseIn_ = 0.0f;       // seconds to the next reading
    float calmerFor_ = 0.0f;     // seconds the fight has called for a calmer layer
    float levelUpLeft_ = 0.0f;   // seconds a level-up still calls for its layer
    float baseLeft_ = 0.0f;      // the same for a completed base
    bool fadingIn_ = false;
};

}  // namespace marimo
