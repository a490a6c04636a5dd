/*
 * Plays every layer of a piece at once and steers only their volumes. Play prepares the sources
 * silent and starts them together; from then on Update counts the timers down, takes a reading
 * when due, picks the current layer and moves each gain toward 1 or 0. Follow turns the difference
 * between two readings into timed calls, and CalledLayer weighs these against the enemy count. All
 * of it depends on piece_, which Stop clears, so Update does nothing between pieces.
 */
#include "audio/LayeredMusic.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "platform/core/ClassState.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace marimo {

// Drops the reader along with the rest of the class-wide state, so a function set for one world is
// not called for the next.
static const ClassReset sceneReaderReset([] { LayeredMusic::SetSceneReader(nullptr); });

namespace {

// Moves `value` toward `target` by `step` at most.
float Approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void LayeredMusic::Play(std::shared_ptr<const LayeredMusicData> piece) {
    if (!piece || piece == piece_) return;
    Stop();
    piece_ = std::move(piece);
    const size_t count = piece_->layers.size();
    // Sources are kept from piece to piece and only added to. After a three-layer piece, a
    // two-layer one leaves the third source stopped, which is why later loops run over gains_ or
    // the piece's layers.
    while (sources_.size() < count) {
        auto& s = gameObject().AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetPriority(AudioSource::HIGHEST_PRIORITY);  // music never gives its voices up to effects
        sources_.push_back(&s);
    }
    gains_.assign(count, 0.0f);
    current_ = piece_->startLayer;
    fadingIn_ = true;
    // The first reading is only a baseline: a piece started at level 5 must not hear a level-up
    // from 0.
    haveReading_ = false;
    // Makes the first Update take a reading at once, before CalledLayer can use values left from
    // an earlier piece.
    senseIn_ = 0.0f;
    calmerFor_ = levelUpLeft_ = baseLeft_ = 0.0f;
    std::vector<AudioSource*> layers;
    for (size_t i = 0; i < count; ++i) {
        AudioSource& s = *sources_[i];
        s.SetClip(piece_->layers[i]);
        s.SetLoop(true);
        s.SetSpatialBlend(0.0f);
        s.SetVolume(0.0f);
        layers.push_back(&s);
    }
    AudioSource::PlayTogether(layers);
}

void LayeredMusic::Stop() {
    for (AudioSource* s : sources_) s->Stop();
    piece_.reset();
}

bool LayeredMusic::IsPlaying() const {
    return piece_ && !sources_.empty() && sources_.front()->isPlaying();
}

float LayeredMusic::LayerGain(int layer) const {
    return layer >= 0 && layer < static_cast<int>(gains_.size()) && piece_ ? gains_[static_cast<size_t>(layer)] : 0.0f;
}

AudioSource* LayeredMusic::LayerSource(int layer) const {
    return piece_ && layer >= 0 && layer < static_cast<int>(piece_->layers.size()) ? sources_[static_cast<size_t>(layer)]
                                                                                  : nullptr;
}

int LayeredMusic::CalledLayer() const {
    int layer = piece_->LayerForEnemies(last_.enemiesNear);
    if (levelUpLeft_ > 0.0f) layer = std::max(layer, piece_->levelUpLayer);
    if (baseLeft_ > 0.0f) layer = std::max(layer, piece_->baseCompletedLayer);
    // Exactly one: a count of 0, as in the default reading, makes no call.
    if (last_.marimosAlive == 1) layer = std::max(layer, piece_->lastMarimoLayer);
    return layer;
}

void LayeredMusic::Follow(const FightReading& reading) {
    if (haveReading_) {
        if (reading.level > last_.level) levelUpLeft_ = piece_->levelUpSeconds;
        if (reading.basesComplete > last_.basesComplete) baseLeft_ = piece_->baseCompletedSeconds;
    }
    last_ = reading;
    haveReading_ = true;
}

void LayeredMusic::Update() {
    if (!piece_) return;
    const float dt = gameObject().GetWorld().GetTime().UnscaledDeltaTime();
    // Counted down before the reading, so a call that starts in this update keeps its full time.
    levelUpLeft_ = std::max(0.0f, levelUpLeft_ - dt);
    baseLeft_ = std::max(0.0f, baseLeft_ - dt);
    senseIn_ -= dt;
    if (senseIn_ <= 0.0f) {
        senseIn_ = piece_->senseEverySeconds;
        World& world = gameObject().GetWorld();
        if (reader_) Follow(reader_(piece_->nearRadius));
        else Follow(sceneReader_ ? sceneReader_(world, piece_->nearRadius) : FightReading{});
    }
    // A fiercer call is answered at once; a calmer one only once it has lasted holdSeconds.
    const int called = CalledLayer();
    // An equal call also restarts the hold. On layer 2 with holdSeconds 4, a call for layer 1 must
    // last 4 seconds unbroken; the layer then taken is the one called at that moment.
    if (called >= current_) {
        current_ = called;
        calmerFor_ = 0.0f;
    } else if ((calmerFor_ += dt) >= piece_->holdSeconds) {
        current_ = called;
        calmerFor_ = 0.0f;
    }
    const float seconds = fadingIn_ ? piece_->fadeInSeconds : piece_->crossFadeSeconds;
    // A fade of 2.5 seconds with updates of 0.05 moves each gain by 0.02, so 50 updates complete
    // it. A length of 0 gives a step of 1, an immediate switch.
    const float step = seconds > 0.0f ? dt / seconds : 1.0f;
    for (size_t i = 0; i < gains_.size(); ++i)
        gains_[i] = Approach(gains_[i], static_cast<int>(i) == current_ ? 1.0f : 0.0f, step);
    // The fade-in length applies until the current layer is first at full gain, even if the fight
    // changes the layer meanwhile.
    if (fadingIn_ && gains_[static_cast<size_t>(current_)] >= 1.0f) fadingIn_ = false;

    AudioManager* manager = AudioManager::IsShuttingDown() ? nullptr : AudioManager::Instance();
    const float volume = manager ? manager->MusicVolume() : 1.0f;
    const bool on = manager ? manager->IsMusicOn() : true;
    for (size_t i = 0; i < gains_.size(); ++i) {
        AudioSource& s = *sources_[i];
        if (manager && s.outputAudioMixerGroup() != manager->musicMixerGroup)
            s.SetOutputAudioMixerGroup(manager->musicMixerGroup);
        s.SetVolume(gains_[i] * volume);
        s.SetMute(!on);
    }
}

}  // namespace marimo
