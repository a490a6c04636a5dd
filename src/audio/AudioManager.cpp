/*
 * Plays background music and short sound effects, and keeps their switches and volumes in step
 * with the stored settings and the mixers. Music has one lasting channel, plus a second one during
 * a crossfade; PlayBGM records a transition and the OnUpdate routine moves it on step by step.
 * Effects come from a pool or are created, stay in a tracked list while they sound, and are
 * stopped, called back and pooled again by the same routine. Awake loads the settings before Start
 * launches that routine, and OnDestroy stops it before saving. The music state and the last
 * applied values are static, so instances share them.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"

namespace marimo {

// These statics outlive a single manager, so they are put back here. The saved pitch returns to 1
// and not 0, because a finished fade hands it to the music channel.
const ClassReset AudioManager::classReset_([] {
    _backgroundMusic = {};
    _musicSource = {};
    _crossfadeSource = {};
    _currentMusicVol = 0.0f;
    _currentSfxVol = 0.0f;
    _musicVolCap = 0.0f;
    _savedPitch = 1.0f;
    _musicOn = false;
    _sfxOn = false;
    _transitionTime = 0.0f;
});

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Maps the 0 to 1 range linearly onto -80 to 20: 0 gives -80, 0.5 gives -30 and 0.8 gives 0.
float ToMixerDecibels(float volume) { return volume * 100.0f - 80.0f; }

// Returns false when there is no group or its mixer is gone, so the sync code treats such a mixer
// as having nothing to report.
bool ReadMixer(const std::shared_ptr<AudioMixerGroup>& group, const std::string& parameter, float& value) {
    auto mixer = group ? group->audioMixer() : nullptr;
    return mixer && mixer->GetFloat(parameter, value);
}

// The group must not be null, since the first error message reads its name; callers ask InUse
// beforehand. The volume is expected in 0 to 1 and is converted here.
void WriteMixer(const std::shared_ptr<AudioMixerGroup>& group, const std::string& parameter, float volume) {
    auto mixer = group ? group->audioMixer() : nullptr;
    if (!mixer) throw std::runtime_error("AudioManager: the mixer of group '" + group->name() + "' is gone");
    if (!mixer->SetFloat(parameter, ToMixerDecibels(volume)))
        throw std::runtime_error("AudioManager: the mixer '" + mixer->name() + "' exposes no parameter \"" +
                                 parameter + "\"");
}

// A parameter name of nothing but blanks counts as not set, so the mixer is then left alone.
bool InUse(const std::shared_ptr<AudioMixerGroup>& group, const std::string& parameter) {
    if (!group) return false;
    return parameter.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string Trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: for " vol " b is 1 and e is 3, which gives 3
    // characters.
    return s.substr(b, e - b + 1);
}

void RunCallback(const SoundEffect::Action& callback) {
    if (!callback) return;
    // One broken callback must not stop the retirement of the others.
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace

// The comparison is strict and fails for NaN, so a value that is not a number never equals
// anything.
bool AudioManager::FloatEquals(float num1, float num2, float threshold) { return std::fabs(num1 - num2) < threshold; }

// --- life cycle -----------------------------------------------------------------------------

void AudioManager::Awake() {
    // The switch has to be loaded before ConfigureAudioSource below, which derives the channel's
    // mute from it. A volume flagged for use on start keeps the component's own value instead of
    // the stored one.
    musicOn = LoadBGMMuteStatus();
    if (!useMusicVolOnStart) musicVolume = LoadBGMVolume();
    soundFxOn = LoadSfxMuteStatus();
    if (!useSfxVolOnStart) soundFxVolume = LoadSfxVolume();
    // The channel is static, so one that is still alive is kept; otherwise a source on this object
    // is reused before a new one is added.
    if (!_musicSource) {
        AudioSource* own = GetComponent<AudioSource>();
        if (!own) own = &gameObject().AddComponent<AudioSource>();
        _musicSource = Ref<AudioSource>(own);
    }
    ConfigureAudioSource(*_musicSource);
}

void AudioManager::Start() {
    if (_musicSource) StartRoutine(OnUpdate());
}

void AudioManager::OnDestroy() {
    // The routine ends first, so no further sync or fade step can change the values while they are
    // being saved.
    StopAllRoutines();
    SaveAllPreferences();
}

// Used for the main and the crossfade channel alike, so both share mixer group, looping and mute.
// PlayBGM replaces the volume set here for the crossfade channel.
void AudioManager::ConfigureAudioSource(AudioSource& source) {
    source.SetOutputAudioMixerGroup(musicMixerGroup);
    source.SetPlayOnAwake(false);
    source.SetSpatialBlend(0.0f);
    source.SetRolloffMode(AudioRolloffMode::Linear);
    source.SetLoop(true);
    source.SetVolume(LoadBGMVolume());
    source.SetMute(!musicOn);
}

Routine AudioManager::OnUpdate() {
    while (true) {
        if (IsShuttingDown()) co_return;
        // Effects are retired and settings synced before the transition step, so a volume written
        // by the sync is overridden by the fade in the same pass.
        ManageSoundEffects();
        SyncMusicSettings();
        SyncSfxSettings();
        bool stepped = false;
        // A crossfade sets nextClip as well, so the second channel is tested first; the other
        // branch is for fades that use the main channel alone.
        if (_crossfadeSource) {
            CrossFadeBackgroundMusic();
            stepped = true;
        } else if (_backgroundMusic.nextClip) {
            FadeOutFadeInBackgroundMusic();
            stepped = true;
        }
        if (stepped) co_await Wait::NextFrame();
        co_await Wait::EndOfFrame();
    }
}

// --- settings sync --------------------------------------------------------------------------

bool AudioManager::MusicMixerInUse() const { return InUse(musicMixerGroup, volumeOfMusicMixer); }
bool AudioManager::SfxMixerInUse() const { return InUse(soundFxMixerGroup, volumeOfSfxMixer); }

// The channel's own volume is deliberately not compared: transitions drive it away from the
// setting, and a check here would undo every fade step.
bool AudioManager::IsMusicAltered() const {
    if (musicOn != _musicOn) return true;
    // Mute is the opposite of on, so equal values mean the two disagree: with _musicOn true, a
    // muted source was changed from outside.
    if (_musicSource && _musicSource->mute() == _musicOn) return true;
    if (!FloatEquals(_currentMusicVol, musicVolume)) return true;
    float p = 0.0f;
    return MusicMixerInUse() && ReadMixer(musicMixerGroup, Trimmed(volumeOfMusicMixer), p) &&
           !FloatEquals(NormaliseVolume(p), _currentMusicVol);
}

// Only the switch, the volume and the mixer are compared; the mute of a single effect is not
// followed, unlike that of the music channel.
bool AudioManager::IsSoundFxAltered() const {
    if (soundFxOn != _sfxOn) return true;
    if (!FloatEquals(_currentSfxVol, soundFxVolume)) return true;
    float p = 0.0f;
    return SfxMixerInUse() && ReadMixer(soundFxMixerGroup, Trimmed(volumeOfSfxMixer), p) &&
           !FloatEquals(NormaliseVolume(p), _currentSfxVol);
}

void AudioManager::SyncMusicSettings() {
    if (!IsMusicAltered()) return;
    // The switch is re-applied only when it was what changed: a volume change leaves it alone.
    if (musicOn != _musicOn)
        ToggleBGMMute(musicOn);
    else if (_musicSource && _musicSource->mute() == _musicOn)
        ToggleBGMMute(!_musicSource->mute());  // muted or unmuted from outside: follow it
    // A changed setting wins over the mixer, so the stored volume is not lost to the mixer's
    // own value at start-up; otherwise the mixer's moves are followed.
    float p = 0.0f;
    if (!FloatEquals(_currentMusicVol, musicVolume))
        _currentMusicVol = musicVolume;
    else if (MusicMixerInUse() && ReadMixer(musicMixerGroup, Trimmed(volumeOfMusicMixer), p))
        _currentMusicVol = NormaliseVolume(p);
    // Writes the result back to the setting, the channel and the mixer. It also clamps: a
    // musicVolume of 1.4 becomes 1 in both the setting and the applied value.
    SetBGMVolume(_currentMusicVol);
}

void AudioManager::SyncSfxSettings() {
    if (!IsSoundFxAltered()) return;
    // The switch is applied before the volume because SetSfxVolume sets each effect's mute again
    // from soundFxOn.
    if (soundFxOn != _sfxOn) ToggleSfxMute(soundFxOn);
    float p = 0.0f;
    if (!FloatEquals(_currentSfxVol, soundFxVolume))
        _currentSfxVol = soundFxVolume;
    else if (SfxMixerInUse() && ReadMixer(soundFxMixerGroup, Trimmed(volumeOfSfxMixer), p))
        _currentSfxVol = NormaliseVolume(p);
    SetSfxVolume(_currentSfxVol);
}

// --- music ----------------------------------------------------------------------------------

bool AudioManager::IsMusicPlaying() const { return _musicSource && _musicSource->isPlaying(); }

// Starts a clip at once or sets up a transition for OnUpdate to carry out. A null clip is ignored,
// and so is the current one. currentClip changes only when a transition completes, so asking for
// the outgoing clip during a fade does not cancel that fade.
void AudioManager::PlayBGM(const ClipRef& clip, MusicTransition transition, float transitionDuration, float volume,
                           float pitch, float playbackPosition) {
    if (!clip || clip == _backgroundMusic.currentClip) return;
    if (transition != MusicTransition::EaseSwift && transition != MusicTransition::EaseLinearFade &&
        transition != MusicTransition::EaseCrossFade)
        throw std::invalid_argument("AudioManager::PlayBGM: unknown music transition " +
                                    std::to_string(static_cast<int>(transition)) + " for the clip '" +
                                    clip->name() + "'");
    // The negated test also sends a NaN duration down the immediate path, and without a current
    // clip there is nothing to fade from. This comes before the check for a running transition, so
    // an immediate change replaces one: PlayBackgroundMusic clears nextClip and the second
    // channel.
    if (transition == MusicTransition::EaseSwift || !(transitionDuration > 0.0f) || !_backgroundMusic.currentClip) {
        PlayBackgroundMusic(clip, playbackPosition, pitch);
        SetBGMVolume(volume);
        return;
    }
    // A pending nextClip means a transition is still running. The new request is dropped with a
    // warning, not queued.
    if (_backgroundMusic.nextClip) {
        Log::Warning(TRANSITION_WARNING);
        return;
    }
    _backgroundMusic.musicTransition = transition;
    _backgroundMusic.transitionDuration = transitionDuration;
    // The remaining time starts at the full duration and runs down to 0 as the old clip fades out.
    _transitionTime = transitionDuration;
    // The level the fade leaves from and returns to is fixed here for the whole transition.
    _musicVolCap = musicVolume;
    _backgroundMusic.nextClip = clip;
    if (transition != MusicTransition::EaseCrossFade) return;
    if (_crossfadeSource) {
        Log::Warning(TRANSITION_WARNING);
        return;
    }
    AudioSource& second = gameObject().AddComponent<AudioSource>();
    ConfigureAudioSource(second);
    // This must follow ConfigureAudioSource, which sets the stored volume. With the cap and the
    // applied volume both at 0.8, the new clip starts at 0, silent.
    second.SetVolume(Clamp01(_musicVolCap - _currentMusicVol));
    second.SetPriority(AudioSource::HIGHEST_PRIORITY);
    _crossfadeSource = Ref<AudioSource>(second);
    PlayMusicFromSource(&second, clip, 0.0f, pitch);
}

void AudioManager::PlayBGM(const ClipRef& clip, MusicTransition transition, float transitionDuration, float volume) {
    PlayBGM(clip, transition, transitionDuration, volume, 1.0f, 0.0f);
}

void AudioManager::PlayBGM(const ClipRef& clip, MusicTransition transition, float transitionDuration) {
    PlayBGM(clip, transition, transitionDuration, musicVolume, 1.0f, 0.0f);
}

void AudioManager::PlayBGM(const ClipRef& clip, MusicTransition transition) {
    PlayBGM(clip, transition, 1.0f, musicVolume, 1.0f, 0.0f);
}

void AudioManager::PlayBGM(const ClipRef& clip) { PlayBGM(clip, MusicTransition::EaseSwift, 1.0f, musicVolume, 1.0f, 0.0f); }

void AudioManager::StopBGM() {
    if (_musicSource && _musicSource->isPlaying()) _musicSource->Stop();
}

void AudioManager::PauseBGM() {
    if (_musicSource && _musicSource->isPlaying()) _musicSource->Pause();
}

void AudioManager::ResumeBGM() {
    if (_musicSource && !_musicSource->isPlaying()) _musicSource->UnPause();
}

// Errors are logged and not passed on, so callers carry on with their bookkeeping even when the
// clip could not start. The clip is set before the position because the position refers to the new
// clip.
void AudioManager::PlayMusicFromSource(AudioSource* channel, ClipRef clip, float position, float pitch) {
    try {
        if (!channel) throw std::runtime_error("AudioManager: there is no music channel to play '" +
                                               (clip ? clip->name() : std::string("?")) + "' on");
        channel->SetClip(clip);
        channel->SetTime(position);
        channel->SetPitch(std::clamp(pitch, AudioSource::MIN_PITCH, AudioSource::MAX_PITCH));
        channel->Play();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

// Ends any transition and makes the clip the current one. The clip is taken by value on purpose:
// the fades pass _backgroundMusic.nextClip, and a reference to it would be null by the time
// currentClip is assigned.
void AudioManager::PlayBackgroundMusic(ClipRef clip, float position, float pitch) {
    PlayMusicFromSource(_musicSource.Get(), clip, position, pitch);
    _backgroundMusic.nextClip = nullptr;
    _backgroundMusic.currentClip = clip;
    if (AudioSource* second = _crossfadeSource.Get()) {
        second->Stop();  // destruction waits for the frame's end; the sound must not
        World::Current().Destroy(second);
        // Emptying the reference right away makes OnUpdate stop stepping the crossfade, without
        // waiting for the destruction.
        _crossfadeSource.Reset();
    }
}

void AudioManager::CrossFadeBackgroundMusic() {
    AudioSource* main = _musicSource.Get();
    AudioSource* second = _crossfadeSource.Get();
    if (_backgroundMusic.musicTransition != MusicTransition::EaseCrossFade || !main || !second) return;
    // The clips themselves are compared: two clips may share a name.
    if (main->clip() == _backgroundMusic.nextClip) return;
    _transitionTime -= marimo::Time::DeltaTime();
    // With a cap of 0.8, a duration of 2 s and 0.5 s left, the old clip plays at 0.2 and the new
    // one at 0.6; together they add up to the cap.
    float volume = Lerp(0.0f, _musicVolCap, _transitionTime / _backgroundMusic.transitionDuration);
    main->SetVolume(volume);
    second->SetVolume(Clamp01(_musicVolCap - main->volume()));
    // ToggleBGMMute reaches only the main channel, so the second one copies its mute at each step.
    second->SetMute(main->mute());
    // The main channel is silent now, so it gets its volume back and takes over the new clip at
    // the second channel's position and pitch. The music therefore carries on from where it was
    // instead of starting over.
    if (main->volume() <= 0.0f) {
        SetBGMVolume(_musicVolCap);
        PlayBackgroundMusic(_backgroundMusic.nextClip, second->time(), second->pitch());
    }
}

// The clip on the main channel tells the phase: while it is not nextClip the old music fades out,
// afterwards the new one fades in. Each phase lasts the full duration, so a duration of 2 s makes
// a change of about 4 s. With a cap of 0 each phase ends at its first step.
void AudioManager::FadeOutFadeInBackgroundMusic() {
    AudioSource* main = _musicSource.Get();
    if (_backgroundMusic.musicTransition != MusicTransition::EaseLinearFade || !main) return;
    const float duration = _backgroundMusic.transitionDuration;
    if (main->clip() != _backgroundMusic.nextClip) {
        _transitionTime -= marimo::Time::DeltaTime();
        float volume = Lerp(0.0f, _musicVolCap, _transitionTime / duration);
        main->SetVolume(volume);
        if (volume <= 0.0f) {
            // The countdown may have passed below 0 on the last step, and the fade-in counts up
            // from exactly 0.
            _transitionTime = 0.0f;
            main->SetVolume(0.0f);
            // PlayBackgroundMusic would clear nextClip here and end the transition before the
            // fade-in, so only the channel is switched.
            PlayMusicFromSource(main, _backgroundMusic.nextClip, 0.0f, main->pitch());
        }
    } else {
        _transitionTime += marimo::Time::DeltaTime();
        float volume = Lerp(0.0f, _musicVolCap, _transitionTime / duration);
        main->SetVolume(volume);
        // Lerp limits its factor to 1, so the volume reaches the cap exactly once the time is up.
        if (volume >= _musicVolCap) {
            SetBGMVolume(_musicVolCap);
            // Plays the same clip on from its present position; the call is needed to record it as
            // current and to clear nextClip.
            PlayBackgroundMusic(_backgroundMusic.nextClip, main->time(), _savedPitch);
        }
    }
}

// --- effects --------------------------------------------------------------------------------

SoundEffect* AudioManager::CreateSoundFx(const ClipRef& clip, glm::vec2 location) {
    // The object is a child of the manager and belongs to the world, so it is removed through
    // World's Destroy and never deleted directly.
    GameObject& object = World::Current().CreateObject("soundEffect", &transform());
    object.transform().SetPosition(glm::vec3(location.x, location.y, 0.0f));
    auto& effect = object.AddComponent<SoundEffect>();
    auto& source = object.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetSpatialBlend(0.0f);
    source.SetRolloffMode(AudioRolloffMode::Logarithmic);
    source.SetOutputAudioMixerGroup(soundFxMixerGroup);
    source.SetClip(clip);
    source.SetMute(!soundFxOn);
    effect.SetSource(&source);
    return &effect;
}

// Finds a tracked play by clip and singleton flag, or gives -1. PlaySfx and RepeatSfx pass true,
// so ordinary plays of the same clip are not matched and may overlap.
int AudioManager::IndexOfPlayFxList(const ClipRef& clip, bool singleton) const {
    for (size_t i = 0; i < _playFxList.size(); ++i) {
        SoundEffect* fx = _playFxList[i].Get();
        if (fx && fx->Source() && fx->Source()->clip() == clip && fx->Singleton() == singleton)
            return static_cast<int>(i);
    }
    return -1;
}

// Takes from the back and throws away entries that were destroyed, lost their source or are about
// to be destroyed. A null result tells the caller to create a new player.
SoundEffect* AudioManager::GetSoundEffectFromPool() {
    while (!_soundEffectPool.empty()) {
        Ref<SoundEffect> fx = _soundEffectPool.back();
        _soundEffectPool.pop_back();
        if (fx && fx->Source() && !fx->gameObject().IsPendingDestroy()) return fx.Get();
    }
    return nullptr;
}

// Sets clip, position and mute for a reused player as CreateSoundFx does for a new one. Loop,
// volume, pitch and countdown may still be those of the previous play, so the caller must set
// them.
SoundEffect* AudioManager::TakePlayer(const ClipRef& clip, glm::vec2 location) {
    SoundEffect* fx = GetSoundEffectFromPool();
    if (!fx) return CreateSoundFx(clip, location);
    fx->transform().SetPosition(glm::vec3(location.x, location.y, 0.0f));
    fx->Source()->SetClip(clip);
    fx->Source()->SetMute(!soundFxOn);
    return fx;
}

// Call this last, when the player is fully set up, because it starts the sound and puts it under
// ManageSoundEffects. Pooled players serve many plays, so each play takes a ticket of its own.
AudioSource* AudioManager::Track(SoundEffect& effect) {
    effect.TakeNewTicket();
    _playFxList.push_back(Ref<SoundEffect>(effect));
    AudioSource* source = effect.Source();
    source->Play();
    return source;
}

// The caller stops the source first; this only drops the callback, with whatever it holds, and
// pools the player. Once the pool is full the whole object is destroyed instead.
void AudioManager::ReleaseSoundEffect(SoundEffect* effect) {
    if (!effect || !effect->IsAlive()) return;
    effect->SetCallback({});
    if (_soundEffectPool.size() < MAX_POOLED_SOUND_EFFECTS) {
        _soundEffectPool.push_back(Ref<SoundEffect>(effect));
    } else {
        World::Current().Destroy(&effect->gameObject());
    }
}

AudioSource* AudioManager::PlaySfx(const ClipRef& clip, glm::vec2 location, float duration, float volume,
                                   bool singleton, float pitch, Action callback) {
    // The negated comparison turns away a NaN duration together with zero and negative ones.
    if (!(duration > 0.0f) || !clip || IsShuttingDown()) return nullptr;
    // A singleton of this clip that is still tracked gets a fresh countdown instead of a second
    // player. Its volume, pitch and callback stay as they were, and the new callback is dropped.
    if (int i = IndexOfPlayFxList(clip, true); i >= 0) {
        SoundEffect& tracked = *_playFxList[i];
        tracked.SetTime(duration);
        tracked.SetDuration(duration);
        return tracked.Source();
    }
    SoundEffect* fx = GetSoundEffectFromPool();
    if (fx) {
        fx->Source()->SetClip(clip);
        fx->Source()->SetMute(!soundFxOn);
    } else {
        fx = CreateSoundFx(clip, location);
    }
    AudioSource* source = fx->Source();
    // A 1 s clip asked to play for 2.5 s loops until the countdown stops it; a clip longer than
    // the duration is cut off at that point.
    source->SetLoop(clip->length() < duration);
    source->SetVolume(soundFxVolume * volume);
    source->SetPitch(pitch);
    fx->SetSingleton(singleton);
    // The unscaled volume is kept so that SetSfxVolume can work from it later: 0.8 at an effects
    // volume of 0.5 sounds at 0.4, and at 0.8 once that volume is raised to 1.
    fx->SetOriginalVolume(volume);
    fx->SetDuration(duration);
    fx->SetTime(duration);
    fx->SetCallback(std::move(callback));
    return Track(*fx);
}

AudioSource* AudioManager::PlaySfx(const ClipRef& clip, glm::vec2 location, float duration, bool singleton,
                                   Action callback) {
    return PlaySfx(clip, location, duration, soundFxVolume, singleton, 1.0f, std::move(callback));
}

AudioSource* AudioManager::PlaySfx(const ClipRef& clip, float duration, bool singleton, Action callback) {
    return PlaySfx(clip, glm::vec2(0.0f), duration, soundFxVolume, singleton, 1.0f, std::move(callback));
}

AudioSource* AudioManager::PlaySfx(const ClipRef& clip) {
    // The clip's length is read on the next line, before the full overload could check for null.
    if (!clip) return nullptr;
    return PlaySfx(clip, glm::vec2(0.0f), clip->length(), soundFxVolume, false, 1.0f, {});
}

AudioSource* AudioManager::RepeatSfx(const ClipRef& clip, glm::vec2 location, int repeat, float volume,
                                     bool singleton, float pitch, Action callback) {
    if (!clip || IsShuttingDown()) return nullptr;
    if (repeat == 0) return PlayOneShot(clip, location, volume, pitch, std::move(callback));
    // Three repeats of a 1.5 s clip plan 4.5 s. A negative count plans an infinite time, which
    // ManageSoundEffects does not count down, so such a play lasts until its source stops or
    // StopAllSfx ends it.
    float planned = repeat > 0 ? clip->length() * static_cast<float>(repeat) : std::numeric_limits<float>::infinity();
    if (int i = IndexOfPlayFxList(clip, true); i >= 0) {
        SoundEffect& tracked = *_playFxList[i];
        tracked.SetTime(planned);
        tracked.SetDuration(planned);
        return tracked.Source();
    }
    SoundEffect* fx = TakePlayer(clip, location);
    AudioSource* source = fx->Source();
    source->SetLoop(true);
    source->SetVolume(soundFxVolume * volume);
    source->SetPitch(pitch);
    fx->SetSingleton(singleton);
    fx->SetOriginalVolume(volume);
    fx->SetDuration(planned);
    fx->SetTime(planned);
    fx->SetCallback(std::move(callback));
    return Track(*fx);
}

AudioSource* AudioManager::RepeatSfx(const ClipRef& clip, glm::vec2 location, int repeat, bool singleton,
                                     Action callback) {
    return RepeatSfx(clip, location, repeat, soundFxVolume, singleton, 1.0f, std::move(callback));
}

AudioSource* AudioManager::RepeatSfx(const ClipRef& clip, int repeat, bool singleton, Action callback) {
    return RepeatSfx(clip, glm::vec2(0.0f), repeat, soundFxVolume, singleton, 1.0f, std::move(callback));
}

// Does not look for a tracked singleton, so repeated calls with one clip sound on top of each
// other.
AudioSource* AudioManager::PlayOneShot(const ClipRef& clip, glm::vec2 location, float volume, float pitch,
                                       Action callback) {
    if (!clip || IsShuttingDown()) return nullptr;
    SoundEffect* fx = TakePlayer(clip, location);
    AudioSource* source = fx->Source();
    source->SetLoop(false);
    source->SetVolume(soundFxVolume * volume);
    source->SetPitch(pitch);
    fx->SetSingleton(false);
    fx->SetOriginalVolume(volume);
    fx->SetDuration(clip->length());
    fx->SetTime(clip->length());
    fx->SetCallback(std::move(callback));
    return Track(*fx);
}

AudioSource* AudioManager::PlayOneShot(const ClipRef& clip, glm::vec2 location, Action callback) {
    return PlayOneShot(clip, location, soundFxVolume, 1.0f, std::move(callback));
}

AudioSource* AudioManager::PlayOneShot(const ClipRef& clip, Action callback) {
    return PlayOneShot(clip, glm::vec2(0.0f), soundFxVolume, 1.0f, std::move(callback));
}

bool AudioManager::HasPossiblyFinished(const SoundEffect& effect) const {
    // A source that stopped on its own (a raised pitch, a cue's Stop, a clip that ran out while
    // the time scale was 0) is done whatever the countdown says; a paused one is not.
    const AudioSource* source = effect.Source();
    return source && !source->isPlaying() && !source->isPaused() && FloatEquals(source->time(), 0.0f);
}

void AudioManager::ManageSoundEffects() {
    const float dt = marimo::Time::DeltaTime();
    // Every finished effect goes in the same pass, the latest started first: retiring one a
    // frame could never keep up with more than one play a frame.
    std::vector<Ref<SoundEffect>> finished;
    // Walking backwards keeps erasing simple: removing entry n moves only entries that were
    // already visited.
    for (size_t n = _playFxList.size(); n-- > 0;) {
        SoundEffect* fx = _playFxList[n].Get();
        AudioSource* source = fx ? fx->Source() : nullptr;
        if (!source) {
            _playFxList.erase(_playFxList.begin() + static_cast<std::ptrdiff_t>(n));  // destroyed from outside
            continue;
        }
        // Time runs only while the source plays, so a paused effect keeps what it had left.
        if (source->isPlaying() && !std::isinf(fx->Time())) fx->SetTime(fx->Time() - dt);
        if (fx->Time() <= FLOAT_TOLERANCE || HasPossiblyFinished(*fx)) {
            finished.push_back(_playFxList[n]);
            // Finished effects leave the tracked list before any callback runs, so a callback may
            // start or stop effects without disturbing this walk or releasing the same player
            // twice.
            _playFxList.erase(_playFxList.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
    for (auto& ref : finished) {
        SoundEffect* fx = ref.Get();
        // A callback run earlier in this loop may have destroyed this effect.
        if (!fx) continue;
        if (AudioSource* source = fx->Source()) source->Stop();
        // The local copy keeps the callback alive while it runs, even if it destroys its own
        // effect.
        SoundEffect::Action callback = fx->Callback();
        RunCallback(callback);
        // Releasing comes after the callback, so a sound started by the callback cannot take this
        // player while it is still being retired. The reference is read again because the callback
        // may have destroyed the effect; null is accepted.
        ReleaseSoundEffect(ref.Get());
    }
}

void AudioManager::PauseAllSfx() {
    for (SoundEffect* fx : FindObjectsOfType<SoundEffect>())
        if (AudioSource* s = fx->Source(); s && s->isPlaying()) s->Pause();
}

void AudioManager::ResumeAllSfx() {
    for (SoundEffect* fx : FindObjectsOfType<SoundEffect>())
        if (AudioSource* s = fx->Source(); s && !s->isPlaying()) s->UnPause();
}

// The list is emptied first and the players then stopped and pooled. Their callbacks do not run:
// ReleaseSoundEffect clears them.
void AudioManager::StopAllSfx() {
    std::vector<Ref<SoundEffect>> tracked;
    tracked.swap(_playFxList);
    for (auto& ref : tracked) {
        SoundEffect* fx = ref.Get();
        if (!fx || !fx->Source()) continue;
        fx->Source()->Stop();
        ReleaseSoundEffect(fx);
    }
}

// Only idle players are destroyed; those still sounding are in _playFxList and go back to the pool
// when they finish.
void AudioManager::ClearSoundEffectPool() {
    for (auto& ref : _soundEffectPool)
        if (SoundEffect* fx = ref.Get()) World::Current().Destroy(&fx->gameObject());
    _soundEffectPool.clear();
}

// --- switches and volumes -------------------------------------------------------------------

void AudioManager::ToggleMute(bool flag) {
    ToggleBGMMute(flag);
    ToggleSfxMute(flag);
}

// True means the music is on, so the source gets the opposite as its mute. Setting and applied
// value change together, which keeps the next sync from seeing a difference.
void AudioManager::ToggleBGMMute(bool flag) {
    musicOn = _musicOn = flag;
    if (_musicSource) _musicSource->SetMute(!flag);
}

// The search is by type and not through _playFxList, so it is not limited to effects being
// tracked.
void AudioManager::ToggleSfxMute(bool flag) {
    soundFxOn = _sfxOn = flag;
    for (SoundEffect* fx : FindObjectsOfType<SoundEffect>())
        if (AudioSource* s = fx->Source()) s->SetMute(!flag);
}

void AudioManager::SetBGMVolume(float volume) {
    try {
        // Clamping lets a NaN through, so it is refused before it can reach the setting or the
        // channel.
        if (std::isnan(volume)) throw std::invalid_argument("AudioManager::SetBGMVolume: the volume is not a number");
        float v = Clamp01(volume);
        // The setting is recorded before the channel is checked, so without a channel the new
        // volume is still kept and only the error is logged.
        musicVolume = v;
        _currentMusicVol = v;
        if (!_musicSource) throw std::runtime_error("AudioManager::SetBGMVolume: there is no music channel");
        _musicSource->SetVolume(v);
        if (MusicMixerInUse()) WriteMixer(musicMixerGroup, Trimmed(volumeOfMusicMixer), v);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void AudioManager::SetSfxVolume(float volume) {
    try {
        if (std::isnan(volume)) throw std::invalid_argument("AudioManager::SetSfxVolume: the volume is not a number");
        float v = Clamp01(volume);
        soundFxVolume = v;
        _currentSfxVol = v;
        for (SoundEffect* fx : FindObjectsOfType<SoundEffect>())
            if (AudioSource* s = fx->Source()) {
                // Scales from each effect's own volume and not from its present one, so repeated
                // changes do not add up.
                s->SetVolume(v * fx->OriginalVolume());
                s->SetMute(!soundFxOn);
            }
        if (SfxMixerInUse()) WriteMixer(soundFxMixerGroup, Trimmed(volumeOfSfxMixer), v);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

// --- stored settings ------------------------------------------------------------------------

float AudioManager::LoadBGMVolume() const {
    Settings& s = Settings::Shared();
    return s.HasKey(BgMusicVolKey) ? s.GetFloat(BgMusicVolKey) : musicVolume;
}

float AudioManager::LoadSfxVolume() const {
    Settings& s = Settings::Shared();
    return s.HasKey(SoundFxVolKey) ? s.GetFloat(SoundFxVolKey) : soundFxVolume;
}

// Despite the name, true means the music is on: the save methods write 1 for on and 0 for off.
bool AudioManager::LoadBGMMuteStatus() const {
    Settings& s = Settings::Shared();
    return s.HasKey(BgMusicMuteKey) ? ToBool(s.GetInt(BgMusicMuteKey)) : musicOn;
}

bool AudioManager::LoadSfxMuteStatus() const {
    Settings& s = Settings::Shared();
    return s.HasKey(SoundFxMuteKey) ? ToBool(s.GetInt(SoundFxMuteKey)) : soundFxOn;
}

void AudioManager::SaveBGMPreferences() {
    Settings& s = Settings::Shared();
    s.SetInt(BgMusicMuteKey, musicOn ? 1 : 0);
    s.SetFloat(BgMusicVolKey, musicVolume);
    s.Save();
}

void AudioManager::SaveSfxPreferences() {
    Settings& s = Settings::Shared();
    s.SetInt(SoundFxMuteKey, soundFxOn ? 1 : 0);
    s.SetFloat(SoundFxVolKey, soundFxVolume);
    s.Save();
}

// OnDestroy calls this, so a failure is logged here instead of breaking off the teardown.
void AudioManager::SaveAllPreferences() {
    try {
        Settings& s = Settings::Shared();
        s.SetFloat(SoundFxVolKey, soundFxVolume);
        s.SetFloat(BgMusicVolKey, musicVolume);
        s.SetInt(SoundFxMuteKey, soundFxOn ? 1 : 0);
        s.SetInt(BgMusicMuteKey, musicOn ? 1 : 0);
        s.Save();
    } catch (const std::exception& e) {
        Log::Error(std::string("AudioManager: the sound settings could not be saved: ") + e.what());
    }
}

// Removes just these four keys and leaves the values in memory alone; the next save, such as the
// one in OnDestroy, stores them again.
void AudioManager::ClearAllPreferences() {
    Settings& s = Settings::Shared();
    s.DeleteKey(BgMusicVolKey);
    s.DeleteKey(SoundFxVolKey);
    s.DeleteKey(BgMusicMuteKey);
    s.DeleteKey(SoundFxMuteKey);
    s.Save();
}

// --- clip cache -----------------------------------------------------------------------------

void AudioManager::CacheAudioClip(const std::string& key, ClipRef clip) { _cachedAudioClip[key] = std::move(clip); }

void AudioManager::RemoveFromCache(const std::string& key) { _cachedAudioClip.erase(key); }

// Looks the key up without adding an entry; an unknown key gives null, which the play methods
// ignore.
AudioManager::ClipRef AudioManager::GetCachedAudioClip(const std::string& key) const {
    auto it = _cachedAudioClip.find(key);
    return it == _cachedAudioClip.end() ? nullptr : it->second;
}

}  // namespace marimo
