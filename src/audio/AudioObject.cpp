#include "audio/AudioObject.h"

#include <stdexcept>

#include "audio/AudioBGM.h"
#include "audio/AudioManager.h"
#include "audio/LayeredMusic.h"
#include "audio/SoundEffect.h"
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
    if (!World::Exists()) return;
    AudioManager* manager = AudioManager::Instance();
    if (!manager) return;
    if (info.isBGM && layers) {
        if (LayeredMusic* music = LayeredMusic::IsShuttingDown() ? nullptr : LayeredMusic::Instance()) {
            manager->StopBGM();
            music->Play(layers);
        }
        return;
    }
    if (info.isBGM) {
        manager->PlayBGM(clip, info.transition, info.transitionDuration, info.volume, info.pitch,
                         info.playbackPosition);
        return;
    }
    AudioSource* source = manager->PlayOneShot(clip, info.location, info.volume, info.pitch, std::move(info.callback));
    lastPlayedSource_ = Ref<AudioSource>(source);
    const SoundEffect* effect = source ? source->GetComponent<SoundEffect>() : nullptr;
    lastPlayTicket_ = effect ? effect->PlayTicket() : 0;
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
