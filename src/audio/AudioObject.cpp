/*
 * Turns a cue into sound. Play passes one request through the components and ends in one of three
 * places: the layered music player, the manager's music channel, or a one-shot effect. Only the
 * effect path updates the cue's own records: the last source and its ticket, the list of sounding
 * plays and the last take. Sources are reused, so Stop and SoundingPlays compare tickets to tell
 * whether a source still carries this cue's play.
 */
#include "audio/AudioObject.h"

#include <stdexcept>

#include "audio/AudioBGM.h"
#include "audio/AudioManager.h"
#include "audio/LayeredMusic.h"
#include "audio/SoundEffect.h"
#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace marimo {

void AudioObject::Play() {
    AudioPlayInfo info;
    for (size_t i = 0; i < components.size(); ++i) {
        if (!components[i])
            throw std::invalid_argument("sound cue '" + name + "': component " + std::to_string(i) + " is not set");
        info = components[i]->Process(*this, std::move(info));
    }
    // The chain has run by now, so an unset component raises even without a world, and components
    // that keep state have already counted this play.
    if (!World::Exists()) return;
    AudioManager* manager = AudioManager::Instance();
    if (!manager) return;
    if (info.isBGM && layers) {
        if (LayeredMusic* music = LayeredMusic::IsShuttingDown() ? nullptr : LayeredMusic::Instance()) {
            manager->StopBGM();
            music->Play(layers);
        }
        // Returns even when the layered player is shutting down; the plain clip is not played in
        // its place.
        return;
    }
    if (info.isBGM) {
        manager->PlayBGM(clip, info.transition, info.transitionDuration, info.volume, info.pitch,
                         info.playbackPosition);
        return;
    }
    // Checked before NextClip, so a dropped play uses up no take and leaves the last played source
    // as it was. With maxVoices 2, a third play is dropped while two still sound.
    if (maxVoices > 0 && clip && SoundingPlays() >= maxVoices) return;
    AudioSource* source = manager->PlayOneShot(NextClip(), info.location, info.volume, info.pitch, std::move(info.callback));
    lastPlayedSource_ = Ref<AudioSource>(source);
    const SoundEffect* effect = source ? source->GetComponent<SoundEffect>() : nullptr;
    lastPlayTicket_ = effect ? effect->PlayTicket() : 0;
    if (maxVoices > 0 && source) sounding_.push_back({Ref<AudioSource>(source), lastPlayTicket_});
}

const std::shared_ptr<AudioClip>& AudioObject::NextClip() {
    if (variants.empty() || !clip) return clip;
    const int takes = static_cast<int>(variants.size()) + 1;
    // Any take but the last one: draw among the others and step over it.
    const bool avoid = lastTake_ >= 0 && lastTake_ < takes;
    // With two variants there are three takes. If take 1 came last, the draw gives 0 or 1; 0 stays
    // and 1 steps up to 2, so both remaining takes are equally likely.
    int take = static_cast<int>(Random::AudioSource().NextUInt() % static_cast<uint32_t>(avoid ? takes - 1 : takes));
    if (avoid && take >= lastTake_) ++take;
    lastTake_ = take;
    return take == 0 ? clip : variants[static_cast<size_t>(take - 1)];
}

int AudioObject::SoundingPlays() {
    // A player retired and reused for another play is no longer this cue's.
    std::erase_if(sounding_, [](const Sounding& s) {
        AudioSource* source = s.source.Get();
        const SoundEffect* effect = source ? source->GetComponent<SoundEffect>() : nullptr;
        return !effect || effect->PlayTicket() != s.ticket || !(source->isPlaying() || source->isPaused());
    });
    return static_cast<int>(sounding_.size());
}

void AudioObject::Stop() {
    AudioSource* source = lastPlayedSource_.Get();
    if (!source) return;
    // Players are reused: a player that has moved on to another play is not ours to stop.
    const SoundEffect* effect = source->GetComponent<SoundEffect>();
    if (effect && effect->PlayTicket() != lastPlayTicket_) return;
    source->Stop();
}

bool AudioObject::HasAudioBGMComponent() const {
    for (auto& c : components)
        if (dynamic_cast<const AudioBGM*>(c.get())) return true;
    return false;
}

}  // namespace marimo
