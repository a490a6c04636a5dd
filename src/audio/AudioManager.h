#pragma once
// The one persistent owner of the game's sound output: a looping music channel that changes
// clips at once, by a linear fade out and in, or by a cross-fade over a second channel; effect
// players that are counted down in game time, retired when finished (their callback runs) and
// kept for reuse; and the user's music and effects volumes and switches, loaded from and saved
// to the stored settings, mirrored to optional mixer groups and followed while running.
//
// Reached through AudioManager::Instance() (the sound cues do). The music state is class-wide:
// it outlives an instance. Main thread only; the per-frame work runs at the end of each frame
// and stands still while the time scale is 0 (sounds keep playing).
//
// Bounds: a retired player is reused by the next effect play, and at most
// MAX_POOLED_SOUND_EFFECTS retired players are kept; past that they are destroyed.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/BackgroundMusic.h"
#include "audio/MusicTransition.h"
#include "audio/SoundEffect.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ClassState.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "toolkit/MonoSingleton.h"

namespace marimo {

class AudioManager : public MonoSingleton<AudioManager> {
public:
    using Action = std::function<void()>;
    using ClipRef = std::shared_ptr<AudioClip>;

    static constexpr const char* BgMusicVolKey = "BGMVol";
    static constexpr const char* SoundFxVolKey = "SFXVol";
    // These two hold the ON switch despite their names: 1 = audible.
    static constexpr const char* BgMusicMuteKey = "BGMMute";
    static constexpr const char* SoundFxMuteKey = "SFXMute";
    static constexpr const char* TRANSITION_WARNING =
        "Trying to perform a transition on the background music while one is still active";
    static constexpr float FLOAT_TOLERANCE = 0.0001f;
    static constexpr size_t MAX_POOLED_SOUND_EFFECTS = 32;

    // --- editor-set fields (set them before Awake, e.g. inside a construction scope) -------
    bool musicOn = true;
    float musicVolume = 1.0f;
    bool useMusicVolOnStart = false;
    std::shared_ptr<AudioMixerGroup> musicMixerGroup;
    std::string volumeOfMusicMixer;
    bool soundFxOn = true;
    float soundFxVolume = 1.0f;
    bool useSfxVolOnStart = false;
    std::shared_ptr<AudioMixerGroup> soundFxMixerGroup;
    std::string volumeOfSfxMixer;

    // --- properties -------------------------------------------------------------------------
    const ClipRef& CurrentMusicClip() const { return _backgroundMusic.currentClip; }
    const std::vector<Ref<SoundEffect>>& PlayFxList() const { return _playFxList; }
    const std::map<std::string, ClipRef>& CachedAudioClip() const { return _cachedAudioClip; }
    bool IsMusicPlaying() const;
    float MusicVolume() const { return musicVolume; }
    void SetMusicVolume(float volume) { SetBGMVolume(volume); }
    float SoundVolume() const { return soundFxVolume; }
    void SetSoundVolume(float volume) { SetSfxVolume(volume); }
    bool IsMusicOn() const { return musicOn; }
    void SetIsMusicOn(bool on) { ToggleBGMMute(on); }
    bool IsSoundOn() const { return soundFxOn; }
    void SetIsSoundOn(bool on) { ToggleSfxMute(on); }
    bool IsMasterMute() const { return !musicOn && !soundFxOn; }
    void SetIsMasterMute(bool mute) { ToggleMute(!mute); }

    // --- music ------------------------------------------------------------------------------
    // The clip that is current (or none) changes nothing. An immediate switch (EaseSwift, a
    // duration not above 0, or no current clip) plays at once and makes `volume` the music
    // volume setting; a faded one keeps the setting, and is refused with a warning while
    // another transition runs. A transition value outside the enum raises
    // std::invalid_argument naming it and the clip.
    void PlayBGM(const ClipRef& clip, MusicTransition transition, float transitionDuration, float volume,
                 float pitch, float playbackPosition);
    void PlayBGM(const ClipRef& clip, MusicTransition transition, float transitionDuration, float volume);
    void PlayBGM(const ClipRef& clip, MusicTransition transition, float transitionDuration);
    void PlayBGM(const ClipRef& clip, MusicTransition transition);
    void PlayBGM(const ClipRef& clip);
    void StopBGM();
    void PauseBGM();
    void ResumeBGM();

    // --- effects (each returns the playing source, or null when nothing started) -------------
    AudioSource* PlaySfx(const ClipRef& clip, glm::vec2 location, float duration, float volume, bool singleton,
                         float pitch, Action callback);
    AudioSource* PlaySfx(const ClipRef& clip, glm::vec2 location, float duration, bool singleton = false,
                         Action callback = {});
    AudioSource* PlaySfx(const ClipRef& clip, float duration, bool singleton = false, Action callback = {});
    AudioSource* PlaySfx(const ClipRef& clip);
    // `repeat` plays back to back; 0 = a one-shot; negative = until stopped.
    AudioSource* RepeatSfx(const ClipRef& clip, glm::vec2 location, int repeat, float volume, bool singleton,
                           float pitch, Action callback);
    AudioSource* RepeatSfx(const ClipRef& clip, glm::vec2 location, int repeat, bool singleton = false,
                           Action callback = {});
    AudioSource* RepeatSfx(const ClipRef& clip, int repeat, bool singleton = false, Action callback = {});
    // The play the sound cues use. The source is this play's until the effect is retired; a
    // later play may then reuse the player.
    AudioSource* PlayOneShot(const ClipRef& clip, glm::vec2 location, float volume, float pitch, Action callback);
    AudioSource* PlayOneShot(const ClipRef& clip, glm::vec2 location, Action callback = {});
    AudioSource* PlayOneShot(const ClipRef& clip, Action callback = {});
    void PauseAllSfx();
    void ResumeAllSfx();
    // Stops and retires every tracked effect without running callbacks.
    void StopAllSfx();
    void ClearSoundEffectPool();

    // --- switches, volumes, stored settings ------------------------------------------------
    // `flag` true = on, audible.
    void ToggleMute(bool flag);
    void ToggleBGMMute(bool flag);
    void ToggleSfxMute(bool flag);
    // Clamped to 0..1; also written to the mixer in use as v * 100 - 80 dB.
    void SetBGMVolume(float volume);
    void SetSfxVolume(float volume);
    float LoadBGMVolume() const;
    float LoadSfxVolume() const;
    bool LoadBGMMuteStatus() const;
    bool LoadSfxMuteStatus() const;
    void SaveBGMPreferences();
    void SaveSfxPreferences();
    void SaveAllPreferences();
    void ClearAllPreferences();

    // --- clip cache (for callers; the manager never reads it) ---------------------------------
    void CacheAudioClip(const std::string& key, ClipRef clip);
    void RemoveFromCache(const std::string& key);
    ClipRef GetCachedAudioClip(const std::string& key) const;

    // --- helpers ----------------------------------------------------------------------------
    // A mixer parameter in dB back to 0..1 volume: (p + 80) / 100.
    static float NormaliseVolume(float vol) { return (vol + 80.0f) / 100.0f; }
    // |num1 - num2| < threshold, strictly.
    static bool FloatEquals(float num1, float num2, float threshold = FLOAT_TOLERANCE);
    static bool ToBool(int integer) { return integer != 0; }

    // --- read-only views of the class-wide state (tools, tests) --------------------------
    static const BackgroundMusic& Music() { return _backgroundMusic; }
    static AudioSource* MusicChannel() { return _musicSource.Get(); }
    static AudioSource* CrossFadeChannel() { return _crossfadeSource.Get(); }
    static float AppliedMusicVolume() { return _currentMusicVol; }
    static float AppliedSfxVolume() { return _currentSfxVol; }
    const std::vector<Ref<SoundEffect>>& SoundEffectPool() const { return _soundEffectPool; }

protected:
    void Awake() override;
    void Start() override;
    // Replaces the base's: saves the settings and leaves the class usable (only quitting
    // shuts it down).
    void OnDestroy() override;

private:
    Routine OnUpdate();
    void ConfigureAudioSource(AudioSource& source);
    SoundEffect* CreateSoundFx(const ClipRef& clip, glm::vec2 location);
    int IndexOfPlayFxList(const ClipRef& clip, bool singleton) const;
    SoundEffect* GetSoundEffectFromPool();
    // A player for a new play: a retired one when there is one, else a new one.
    SoundEffect* TakePlayer(const ClipRef& clip, glm::vec2 location);
    void ReleaseSoundEffect(SoundEffect* effect);
    bool HasPossiblyFinished(const SoundEffect& effect) const;
    void ManageSoundEffects();
    bool IsMusicAltered() const;
    bool IsSoundFxAltered() const;
    void SyncMusicSettings();
    void SyncSfxSettings();
    bool MusicMixerInUse() const;
    bool SfxMixerInUse() const;
    void CrossFadeBackgroundMusic();
    void FadeOutFadeInBackgroundMusic();
    // By value: callers pass nextClip, which this clears.
    void PlayBackgroundMusic(ClipRef clip, float position, float pitch);
    void PlayMusicFromSource(AudioSource* channel, ClipRef clip, float position, float pitch);
    AudioSource* Track(SoundEffect& effect);

    std::vector<Ref<SoundEffect>> _playFxList;
    std::vector<Ref<SoundEffect>> _soundEffectPool;
    std::map<std::string, ClipRef> _cachedAudioClip;

    static inline BackgroundMusic _backgroundMusic;
    static inline Ref<AudioSource> _musicSource;
    static inline Ref<AudioSource> _crossfadeSource;
    static inline float _currentMusicVol = 0.0f;
    static inline float _currentSfxVol = 0.0f;
    static inline float _musicVolCap = 0.0f;
    static inline float _savedPitch = 1.0f;
    static inline bool _musicOn = false;
    static inline bool _sfxOn = false;
    static inline float _transitionTime = 0.0f;
    static const ClassReset classReset_;
};

}  // namespace marimo
